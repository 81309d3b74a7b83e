/*
 * Helpers for the discover workspace's text: placeholder filling, reading localized content
 * records, UTF-8 code point counting and cutting, and whole-number formatting.
 */
#include "engine/discover_text.h"

#include "engine/localized_text.h"

#include <cmath>
#include <limits>

namespace studio::discover {

std::string fill(std::string_view tmpl, Fill values) {
  std::string out;
  out.reserve(tmpl.size() + 16);
  std::size_t i = 0;
  while (i < tmpl.size()) {
    // A "${" with no closing brace, or a name not in `values`, falls through and is copied one
    // character at a time. For example, "${x" and "${unknown}" both stay literally in the output.
    if (tmpl[i] == '$' && i + 1 < tmpl.size() && tmpl[i + 1] == '{') {
      const std::size_t close = tmpl.find('}', i + 2);
      if (close != std::string_view::npos) {
        const std::string_view name = tmpl.substr(i + 2, close - i - 2);
        bool replaced = false;
        // A linear scan in which the first pair with a matching key wins, so later duplicates are
        // ignored.
        for (const auto& [key, value] : values) {
          if (key == name) {
            out += value;
            replaced = true;
            break;
          }
        }
        if (replaced) {
          i = close + 1;
          continue;
        }
      }
    }
    out += tmpl[i++];
  }
  return out;
}

std::string content_text(const Json* record, std::string_view key) {
  const Json* v = record != nullptr ? member(*record, key) : nullptr;
  return is_text(v) ? v->get<std::string>() : std::string();
}

const Json* content_record(const Json& owner, std::string_view locale) {
  const Json* i18n = member(owner, "i18n");
  if (i18n == nullptr) return nullptr;
  return localized_text(*i18n, locale, "en");
}

std::size_t code_points(std::string_view text) {
  std::size_t n = 0;
  // Counts every byte except UTF-8 continuation bytes (10xxxxxx). For example, "é" is two bytes
  // but one code point.
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string truncate_chars(std::string_view text, std::size_t max_chars) {
  if (code_points(text) <= max_chars) return std::string(text);
  std::size_t seen = 0, i = 0;
  // Stops at the lead byte of code point number max_chars+1, so no multi-byte character is split.
  // For example, "abcd" with max 2 gives "ab…".
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == max_chars) break;
      ++seen;
    }
  }
  return std::string(text.substr(0, i)) + "…";
}

std::string int_text(double v) {
  if (!std::isfinite(v)) return "0";
  const double r = std::round(v);
  // Magnitudes from 9e15 up also give "0", so the cast always stays within long long range.
  if (r >= 9.0e15 || r <= -9.0e15) return "0";
  return std::to_string(static_cast<long long>(r));
}

}  // namespace studio::discover
