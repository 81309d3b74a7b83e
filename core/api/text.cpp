/*
 * UTF-8 helpers that work on byte views without decoding. A byte whose top two bits are 10 is a
 * continuation byte. Trimming, counting and taking a tail use this to step by code point, and
 * white_space_at matches multi-byte spaces by their encoded bytes.
 */
#include "api/text.h"

namespace studio {
namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

size_t white_space_at(std::string_view s, size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  // The range '\t' through '\r' covers \t, \n, \v, \f and \r.
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  static constexpr std::string_view kWide[] = {
      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
      "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF"};
  for (std::string_view w : kWide) {
    // substr clamps at the end of the view, so a sequence cut short by the end of the text does
    // not match.
    if (s.substr(at, w.size()) == w) return w.size();
  }
  return 0;
}

std::string_view trim_js(std::string_view s) {
  while (!s.empty()) {
    const size_t n = white_space_at(s, 0);
    if (n == 0) break;
    s.remove_prefix(n);
  }
  while (!s.empty()) {
    // Step back to the start of the last code point.
    size_t start = s.size() - 1;
    while (start > 0 && is_continuation(s[start])) --start;
    // The last code point is removed only when it is entirely white space. For "a" followed by
    // U+3000, start is 1 and white_space_at returns 3 == 4 − 1, so 3 bytes go.
    if (white_space_at(s, start) != s.size() - start) break;
    s.remove_suffix(s.size() - start);
  }
  return s;
}

size_t code_point_count(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += is_continuation(c) ? 0 : 1;
  return n;
}

std::string_view last_code_points(std::string_view s, size_t n) {
  size_t start = s.size();
  while (n > 0 && start > 0) {
    --start;
    // n drops only on a non-continuation byte, so the view starts on a code-point boundary. An n
    // larger than the count gives the whole text.
    if (!is_continuation(s[start])) --n;
  }
  return s.substr(start);
}

}  // namespace studio
