/*
 * Upper- and lower-cases UTF-8 text one code point at a time. map_text walks the bytes with
 * next_code_point, copies undecodable bytes unchanged and passes each decoded code point to
 * append_upper or append_lower. Those write the mapped code point, or two of them for 0x00DF,
 * 0x0149 and 0x0130, through append_utf8. Each mapper first tries the alternating blocks in
 * kPairedRanges, then a chain of single offsets and exceptions; any other code point is written
 * back as it was.
 */
#include "shell/unicode_case.h"

namespace studio {
namespace {

// Cannot collide with a decoded code point: four bytes carry at most 21 bits, so decoding tops out
// at 0x1FFFFF.
constexpr char32_t kNone = 0xFFFFFFFF;

// Decodes one code point at `i` and advances it; an invalid byte decodes as
// itself marked with kNone so the caller copies it unchanged.
char32_t next_code_point(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The lead byte fixes the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx
  // gives 4; a continuation byte, or 0xF8 and up, gives 0.
  size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  // Only one byte is consumed on failure, so the next byte is tried again as a possible lead byte.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return kNone;
  }
  // Keeps only the payload bits of the lead byte: for C3 A9 this is 0x03, and the loop then gives
  // (0x03 << 6) | 0x29 = 0xE9.
  char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    // Every following byte must have the form 10xxxxxx; otherwise only the lead byte is given up.
    if ((b >> 6) != 0x2) {
      ++i;
      return kNone;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += len;
  return cp;
}

// Picks the shortest form for the code point, so 0xE9 is written as 0xC3 0xA9.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool in(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }
bool odd(char32_t cp) { return (cp & 1) != 0; }

// Blocks where upper and lower case alternate: the upper-case letter of a pair
// sits on an even (or, for `upper_is_odd`, an odd) code point.
struct PairedRange {
  char32_t lo, hi;
  bool upper_is_odd;
};
// Both mappers search this table before their single mappings, and the first range that holds a
// code point decides its case.
constexpr PairedRange kPairedRanges[] = {
    {0x0100, 0x012F, false}, {0x0132, 0x0137, false}, {0x0139, 0x0148, true},
    {0x014A, 0x0177, false}, {0x0179, 0x017E, true},  {0x0460, 0x0481, false},
    {0x048A, 0x04BF, false}, {0x04C1, 0x04CE, true},  {0x04D0, 0x052F, false},
    {0x1E00, 0x1E95, false}, {0x1EA0, 0x1EFF, false},
};

// The upper case of `cp` appended to `out`.
void append_upper(std::string& out, char32_t cp) {
  // ASCII letters are handled first; every other code point below 0x80 has no case and is kept.
  if (in(cp, 'a', 'z')) return append_utf8(out, cp - 0x20);
  if (cp < 0x80) return append_utf8(out, cp);
  // 0x00DF has no single upper-case form here and becomes two ASCII letters, so the output can
  // grow.
  if (cp == 0x00DF) {
    out += "SS";
    return;
  }
  // 0x0149 also expands, to 0x02BC followed by 'N'.
  if (cp == 0x0149) {
    append_utf8(out, 0x02BC);
    append_utf8(out, 'N');
    return;
  }
  for (const auto& r : kPairedRanges) {
    // In the even-upper block 0x0100-0x012F, 0x0101 is odd and maps to 0x0100, while 0x0100 stays;
    // in the odd-upper block 0x0139-0x0148, 0x013A maps to 0x0139.
    if (in(cp, r.lo, r.hi)) return append_utf8(out, odd(cp) != r.upper_is_odd ? cp - 1 : cp);
  }
  char32_t up = cp;
  // Order matters in this chain: 0x03C2 is tested before the range 0x03B1-0x03CB, which would
  // otherwise map it to 0x03A2, and 0x00F7 is excluded from the 0x00E0-0x00FE shift.
  if (cp == 0x00B5) up = 0x039C;
  else if (in(cp, 0x00E0, 0x00FE) && cp != 0x00F7) up = cp - 0x20;
  else if (cp == 0x00FF) up = 0x0178;
  else if (cp == 0x0131) up = 'I';
  else if (cp == 0x017F) up = 'S';
  else if (cp == 0x03AC) up = 0x0386;
  else if (in(cp, 0x03AD, 0x03AF)) up = cp - 0x25;
  else if (cp == 0x03C2) up = 0x03A3;
  else if (in(cp, 0x03B1, 0x03CB)) up = cp - 0x20;
  else if (cp == 0x03CC) up = 0x038C;
  else if (in(cp, 0x03CD, 0x03CE)) up = cp - 0x3F;
  else if (in(cp, 0x0430, 0x044F)) up = cp - 0x20;
  else if (in(cp, 0x0450, 0x045F)) up = cp - 0x50;
  else if (cp == 0x04CF) up = 0x04C0;
  else if (in(cp, 0xFF41, 0xFF5A)) up = cp - 0x20;
  append_utf8(out, up);
}

// The lower case of `cp` appended to `out`.
void append_lower(std::string& out, char32_t cp) {
  if (in(cp, 'A', 'Z')) return append_utf8(out, cp + 0x20);
  if (cp < 0x80) return append_utf8(out, cp);
  // 0x0130 lowers to 'i' followed by the combining 0x0307, which is two code points.
  if (cp == 0x0130) {
    append_utf8(out, 'i');
    append_utf8(out, 0x0307);
    return;
  }
  for (const auto& r : kPairedRanges) {
    // This mirrors the upper-case rule: 0x0100 is even in an even-upper block and becomes 0x0101,
    // and 0x0139 is odd in an odd-upper block and becomes 0x013A.
    if (in(cp, r.lo, r.hi)) return append_utf8(out, odd(cp) == r.upper_is_odd ? cp + 1 : cp);
  }
  char32_t low = cp;
  // 0x00D7 and 0x03A2 are skipped inside their ranges, so 0x03A3 always lowers to 0x03C3 and never
  // to 0x03C2.
  if (in(cp, 0x00C0, 0x00DE) && cp != 0x00D7) low = cp + 0x20;
  else if (cp == 0x0178) low = 0x00FF;
  else if (cp == 0x0386) low = 0x03AC;
  else if (in(cp, 0x0388, 0x038A)) low = cp + 0x25;
  else if (cp == 0x038C) low = 0x03CC;
  else if (in(cp, 0x038E, 0x038F)) low = cp + 0x3F;
  else if (in(cp, 0x0391, 0x03AB) && cp != 0x03A2) low = cp + 0x20;
  else if (in(cp, 0x0400, 0x040F)) low = cp + 0x50;
  else if (in(cp, 0x0410, 0x042F)) low = cp + 0x20;
  else if (cp == 0x04C0) low = 0x04CF;
  else if (cp == 0x1E9E) low = 0x00DF;
  else if (in(cp, 0xFF21, 0xFF3A)) low = cp + 0x20;
  append_utf8(out, low);
}

template <typename Append>
std::string map_text(std::string_view text, Append append) {
  std::string out;
  // This is only a size hint: a mapping such as 0x00DF to "SS" makes the result longer than the
  // input.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t cp = next_code_point(text, i);
    // An undecodable byte is copied as it is; i - start is always 1 here.
    if (cp == kNone) {
      out.append(text.substr(start, i - start));
    } else {
      append(out, cp);
    }
  }
  return out;
}

}  // namespace

std::string to_upper_utf8(std::string_view text) { return map_text(text, append_upper); }
std::string to_lower_utf8(std::string_view text) { return map_text(text, append_lower); }

}  // namespace studio
