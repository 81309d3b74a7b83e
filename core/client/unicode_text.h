// Text helpers that count and trim the way the UI's JavaScript strings do:
// lengths and prefixes in UTF-16 code units, white space as String#trim sees
// it (Unicode spaces and line ends, not only ASCII). Input is UTF-8; invalid
// bytes count as one unit each and are never split.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace studio::text {

// One decoded character: its code point (U+FFFD for an invalid byte) and how
// many bytes it took.
struct Decoded {
  char32_t cp;
  std::size_t bytes;
};
Decoded decode_at(std::string_view s, std::size_t at);

// White space of JavaScript's String#trim and of regular-expression `\s`.
bool is_js_space(char32_t cp);

std::string_view trim(std::string_view s);
std::string_view trim_start(std::string_view s);
bool is_blank(std::string_view s);

// Number of UTF-16 code units (JavaScript's `length`).
std::size_t utf16_length(std::string_view s);
// The first `units` UTF-16 code units (JavaScript's `slice(0, units)`), except
// that a character needing two units is never cut in half.
std::string_view utf16_prefix(std::string_view s, std::size_t units);

// ASCII letters lowered; other characters unchanged.
std::string ascii_lower(std::string_view s);

// ASCII letters, digits and "_": the word characters of `\b`.
inline bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace studio::text
