#include "shell/lenient_json_text.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace studio {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a "\uXXXX" escape starting at `at`, or -1.
long escape_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int d = hex_digit(text[i]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

bool is_high(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether a number token overflows a double. Only tokens with an exponent or
// many digits can; the rest skip the conversion.
bool overflows(std::string_view token) {
  if (token.size() < 16 && token.find_first_of("eE") == std::string_view::npos) return false;
  const std::string copy(token);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size() && std::isinf(value);
}

// An open array or object of the output, for leaving out one of its items.
struct Container {
  std::size_t item_start;  // where the current item begins in the output (before its comma)
  bool first_item;         // the current item has no comma before it
  bool drop_next_comma;    // the first item was left out: the next comma goes too
};

}  // namespace

std::optional<std::string> mend_json_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::vector<Container> open;
  bool mended = false;

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // Copy the string, mending lone surrogate escapes.
      out += '"';
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] != '\\') {
          out += text[i];
          continue;
        }
        const long unit = escape_unit(text, i);
        if (unit < 0) {  // another escape: copy it whole, mended or not
          out += text[i];
          if (i + 1 < text.size()) out += text[++i];
          continue;
        }
        if (is_high(unit) && is_low(escape_unit(text, i + 6))) {
          out.append(text.substr(i, 12));
          i += 11;
        } else if (is_high(unit) || is_low(unit)) {
          out += "\\ufffd";
          mended = true;
          i += 5;
        } else {
          out.append(text.substr(i, 6));
          i += 5;
        }
      }
      if (i < text.size()) out += '"';
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i;
      while (end < text.size() && is_number_char(text[end])) ++end;
      const std::string_view token = text.substr(i, end - i);
      i = end - 1;
      if (!overflows(token)) {
        out.append(token);
        continue;
      }
      mended = true;
      if (open.empty()) {
        out += "null";  // a document that is only this number
        continue;
      }
      Container& here = open.back();
      out.resize(here.item_start);
      if (here.first_item) here.drop_next_comma = true;
      continue;
    }
    if (c == '{' || c == '[') {
      out += c;
      open.push_back({out.size(), true, false});
      continue;
    }
    if ((c == '}' || c == ']') && !open.empty()) {
      open.pop_back();
      out += c;
      continue;
    }
    if (c == ',' && !open.empty()) {
      Container& here = open.back();
      if (here.drop_next_comma) {
        here.drop_next_comma = false;
        here.item_start = out.size();
        here.first_item = true;
        continue;
      }
      here.item_start = out.size();
      here.first_item = false;
      out += c;
      continue;
    }
    out += c;
  }
  if (!mended) return std::nullopt;
  return out;
}

}  // namespace studio
