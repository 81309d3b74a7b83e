/*
 * Parses release version texts leniently and orders them by semantic-version precedence.
 * parse_version trims whitespace, strips leading v or V characters, drops everything from the
 * first '+', splits a pre-release off at the first '-', reads up to three dot-separated numbers
 * and keeps the non-empty trimmed pre-release identifiers. compare_versions parses both texts and
 * compares major, minor and patch, then the pre-release lists.
 */
#include "update/version.h"

#include <optional>

namespace studio::host {

namespace {

// Accepts the same six characters as C isspace in the default locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// An unsigned 64-bit decimal ("+" and leading zeros allowed), or nothing.
std::optional<std::uint64_t> read_u64(std::string_view s) {
  // Only one '+' is skipped, so "+" alone becomes empty and yields nothing.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Rejects a value that would overflow. With v = 1844674407370955161, the digit 5 passes and
    // gives UINT64_MAX, but the digit 6 fails because (UINT64_MAX - 6) / 10 = 1844674407370955160
    // is less than v.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

}  // namespace

ParsedVersion parse_version(std::string_view text) {
  ParsedVersion out;
  std::string_view s = trim(text);
  while (!s.empty() && (s.front() == 'v' || s.front() == 'V')) s.remove_prefix(1);
  // Cutting at '+' first means a '-' inside build metadata, as in "rc.1+x-y", never starts a
  // pre-release. A leading '+' empties the text and gives 0.0.0.
  s = s.substr(0, s.find('+'));
  std::string_view core = s, pre;
  if (auto dash = s.find('-'); dash != std::string_view::npos) {
    core = s.substr(0, dash);
    pre = s.substr(dash + 1);
  }
  std::uint64_t* fields[] = {&out.major, &out.minor, &out.patch};
  for (std::uint64_t* field : fields) {
    const auto dot = core.find('.');
    *field = read_u64(core.substr(0, dot)).value_or(0);
    if (dot == std::string_view::npos) break;
    core.remove_prefix(dot + 1);
  }
  while (!pre.empty()) {
    const auto dot = pre.find('.');
    std::string_view id = trim(pre.substr(0, dot));
    // Empty identifiers are skipped, so "rc..1" gives rc, 1, and a bare trailing "-" gives no
    // pre-release at all.
    if (!id.empty()) out.prerelease.emplace_back(id);
    if (dot == std::string_view::npos) break;
    pre.remove_prefix(dot + 1);
  }
  return out;
}

std::strong_ordering compare_versions(std::string_view a_text, std::string_view b_text) {
  const ParsedVersion a = parse_version(a_text), b = parse_version(b_text);
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  const bool a_pre = !a.prerelease.empty(), b_pre = !b.prerelease.empty();
  // If neither text has a pre-release, both bools are false and the result is equal. If only b has
  // one, true <=> false makes a greater.
  if (!a_pre || !b_pre) return b_pre <=> a_pre;  // the release ranks higher
  const std::size_t n = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string &x = a.prerelease[i], &y = b.prerelease[i];
    if (x == y) continue;
    // Numeric identifiers compare by value, so rc.10 ranks above rc.9. A numeric identifier ranks
    // below an alphanumeric one, and two alphanumeric identifiers compare bytewise, so "B" ranks
    // below "a".
    const auto nx = read_u64(x), ny = read_u64(y);
    if (nx && ny) return *nx <=> *ny;
    if (nx) return std::strong_ordering::less;
    if (ny) return std::strong_ordering::greater;
    return x.compare(y) < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // When one list is a prefix of the other, the longer one ranks higher, so alpha ranks below
  // alpha.1.
  return a.prerelease.size() <=> b.prerelease.size();
}

}  // namespace studio::host
