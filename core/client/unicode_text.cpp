/*
 * Decodes UTF-8 one character at a time, and every other function here walks its text forward
 * through `decode_at`. An invalid or truncated sequence decodes as U+FFFD and consumes exactly one
 * byte, so each loop advances and stops at the end even on malformed input. Trimming, UTF-16
 * counting and prefix cutting all build on this forward walk.
 */
#include "client/unicode_text.h"

namespace studio::text {

// The caller must ensure `at < s.size()`.
Decoded decode_at(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(at);
  if (b0 < 0x80) return {b0, 1};
  std::size_t need = 0;
  char32_t cp = 0;
  // 0xC0 and 0xC1 are rejected as lead bytes because they could only start overlong two-byte
  // forms; bytes from 0xF5 up would exceed U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
  } else {
    return {0xFFFD, 1};
  }
  // The sequence needs bytes `at` through `at + need`, so a text that ends sooner counts as
  // truncated.
  if (at + need >= s.size()) return {0xFFFD, 1};
  for (std::size_t k = 1; k <= need; ++k) {
    const unsigned char b = byte(at + k);
    // A byte that is not a continuation byte ends the sequence as invalid; only the lead byte is
    // consumed, so that byte is read again as the next character.
    if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if ((need == 2 && cp < 0x800) || (need == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {0xFFFD, 1};
  }
  return {cp, need + 1};
}

bool is_js_space(char32_t cp) {
  switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

std::string_view trim_start(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const Decoded d = decode_at(s, i);
    if (!is_js_space(d.cp)) break;
    i += d.bytes;
  }
  return s.substr(i);
}

std::string_view trim(std::string_view s) {
  s = trim_start(s);
  // Walk forward remembering where the last non-space character ended: UTF-8
  // cannot be decoded backwards safely when it may be invalid.
  std::size_t end = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const Decoded d = decode_at(s, i);
    i += d.bytes;
    if (!is_js_space(d.cp)) end = i;
  }
  return s.substr(0, end);
}

bool is_blank(std::string_view s) { return trim(s).empty(); }

std::size_t utf16_length(std::string_view s) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < s.size();) {
    const Decoded d = decode_at(s, i);
    // Code points above U+FFFF need a surrogate pair in UTF-16, so they count as 2 units.
    units += d.cp > 0xFFFF ? 2 : 1;
    i += d.bytes;
  }
  return units;
}

std::string_view utf16_prefix(std::string_view s, std::size_t units) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const Decoded d = decode_at(s, i);
    const std::size_t w = d.cp > 0xFFFF ? 2 : 1;
    // Example: "ab😀" with a budget of 3 stops after "ab", since the emoji would bring the count to
    // 4.
    if (used + w > units) break;
    used += w;
    i += d.bytes;
  }
  return s.substr(0, i);
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Bytes of 0x80 and above are left untouched, so valid UTF-8 stays valid.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace studio::text
