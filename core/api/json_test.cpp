/*
 * Tests the non-throwing readers: integer saturation and fallback for wrong types, the finiteness
 * rule for numbers, and the refusal of over-deep text before parsing.
 */
#include "api/json.h"

#include <gtest/gtest.h>

#include <limits>

namespace studio {
namespace {

TEST(JsonReaders, IntegersSaturateAndWrongTypesFallBack) {
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  struct Case {
    const char* doc;
    long long expected;
  } cases[] = {
      {R"({"n": 42})", 42},
      {R"({"n": -7})", -7},
      {R"({"n": 2.9})", 2},
      {R"({"n": 1e300})", kMax},
      {R"({"n": -1e300})", kMin},
      {R"({"n": 18446744073709551615})", kMax},
      {R"({"n": "42"})", -1},
      {R"({"n": null})", -1},
      {R"({})", -1},
      {R"([])", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    // Every doc here is valid JSON, so dereferencing the parse result is safe.
    EXPECT_EQ(integer_or(*parse_json(c.doc), "n", -1), c.expected);
  }
}

TEST(JsonReaders, NumbersMustBeFinite) {
  // A numeric string is not converted to a number, so the fallback is returned.
  EXPECT_EQ(number_or(*parse_json(R"({"n": "1"})"), "n", 0.5), 0.5);
  EXPECT_EQ(number_or(*parse_json(R"({"n": 1e308})"), "n", 0.5), 1e308);
  EXPECT_EQ(string_or(*parse_json(R"({"s": 3})"), "s", "x"), "x");
  EXPECT_FALSE(parse_json("{broken").has_value());
}

TEST(JsonReaders, DeepNestingIsRefusedBeforeParsing) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // Exactly kMaxJsonDepth levels are accepted, and one more is refused.
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth)).has_value());
  EXPECT_FALSE(parse_json(nested(kMaxJsonDepth + 1)).has_value());
  // Very deep text is refused by the depth scan alone, without the recursive parser running.
  EXPECT_FALSE(parse_json(nested(100000)).has_value());
  // Brackets inside strings, escaped quotes included, do not count.
  EXPECT_FALSE(json_nesting_exceeds("{\"a\":\"" + std::string(2000, '[') + "\\\"]\"}"));
}

}  // namespace
}  // namespace studio
