/*
 * Table-driven checks of compare_versions in both argument orders, covering prefixes, build
 * metadata, lenient parsing, overflow and pre-release precedence. A second test traces how
 * parse_version splits a text into its core and identifiers.
 */
#include "update/version.h"

#include <gtest/gtest.h>

namespace studio::host {
namespace {

// Reduces an ordering to -1, 0 or 1 so it compares with the table's int.
int sign(std::strong_ordering o) { return o < 0 ? -1 : o > 0 ? 1 : 0; }

TEST(CompareVersions, FollowsReleasePrecedence) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // sign of a compared with b
  } cases[] = {
      {"v1.2.2", "1.2.1", 1},
      {"1.2.1-beta.2", "1.2.1", -1},
      {"1.2.1+build.7", "1.2.1", 0},
      {"1.10.0", "1.2.1", 1},
      {"1.2", "1.2.1", -1},
      {"1.2.1-alpha.1", "1.2.1-alpha.beta", -1},
      {"1.2.1-alpha", "1.2.1-alpha.1", -1},
      {"1.2.1-rc.10", "1.2.1-rc.9", 1},
      {" 1.3.0 ", "1.2.1", 1},
      {"Vv1.2.1", "1.2.1", 0},
      {"1.2.1", "1.2.1", 0},
      {"01.002.0001", "1.2.1", 0},
      {"+1.2.1", "0.0.0", 0},  // all of it is build metadata
      {"1.2.1.9", "1.2.1", 0},
      {"1.x.1", "1.0.1", 0},
      {"", "0.0.0", 0},
      {"garbage", "0.0.0", 0},
      {"1.2.99999999999999999999", "1.2.0", 0},
      {"1.2.18446744073709551615", "1.2.18446744073709551614", 1},
      {"1.2.1-rc..1", "1.2.1-rc.1", 0},
      {"1.2.1- rc . 1 ", "1.2.1-rc.1", 0},
      {"1.2.1-1", "1.2.1-a", -1},
      {"1.2.1-B", "1.2.1-a", -1},
      {"1.2.1-alpha", "1.2.1-alphabet", -1},
      {"1.2.1-", "1.2.1", 0},
      {"1.2.1-rc.1+x-y", "1.2.1-rc.1", 0},
      {"2.0.0-rc.1", "1.99.99", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(compare_versions(c.a, c.b)), c.order) << c.a << " vs " << c.b;
    // Swapping the arguments must negate the result, so every row also checks antisymmetry.
    EXPECT_EQ(sign(compare_versions(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
  }
}

TEST(ParseVersion, SplitsCoreAndIdentifiers) {
  // After trimming and stripping the v, "+meta-data" is cut off before its dash can matter. The
  // core "2.5" leaves patch at 0.
  ParsedVersion v = parse_version(" v2.5-rc.1.x+meta-data ");
  EXPECT_EQ(v.major, 2u);
  EXPECT_EQ(v.minor, 5u);
  EXPECT_EQ(v.patch, 0u);
  EXPECT_EQ(v.prerelease, (std::vector<std::string>{"rc", "1", "x"}));
}

}  // namespace
}  // namespace studio::host
