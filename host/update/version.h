// Version texts of releases: "v1.2.1", "1.2.1-rc.2+build.7", "1.2", …
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace studio::host {

struct ParsedVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;  // identifiers, in order
};

// Lenient by design: unreadable parts count as 0, build metadata is dropped.
ParsedVersion parse_version(std::string_view text);

// Semantic-version precedence of two texts (a release ranks above its
// pre-releases; numeric identifiers below alphanumeric ones).
std::strong_ordering compare_versions(std::string_view a, std::string_view b);

}  // namespace studio::host
