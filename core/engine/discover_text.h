// Texts of the discover workspace (explore feed, checks, growth map) that the
// core's rules choose: each has a Chinese form for "zh-Hans" and an English
// form for every other locale, with "${name}" placeholders filled at run time.
#pragma once

#include "api/json.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace studio::discover {

struct Copy {
  std::string_view zh;
  std::string_view en;
};

inline bool is_chinese(std::string_view locale) { return locale == "zh-Hans"; }

inline std::string_view pick(std::string_view locale, const Copy& copy) {
  return is_chinese(locale) ? copy.zh : copy.en;
}

using Fill = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Replaces every "${name}" of the template by its value; unknown names stay.
std::string fill(std::string_view tmpl, Fill values);

inline std::string pick_fill(std::string_view locale, const Copy& copy, Fill values) {
  return fill(pick(locale, copy), values);
}

// A text member of a localized content record ("" when missing or not text).
std::string content_text(const Json* record, std::string_view key);

// The localized record of an `i18n` map, read with fallback "en" as the map
// and the explore summaries do.
const Json* content_record(const Json& owner, std::string_view locale);

// Cuts a text to `max_chars` code points, ending it with "…" when cut.
std::string truncate_chars(std::string_view text, std::size_t max_chars);

// Number of Unicode code points of a UTF-8 text.
std::size_t code_points(std::string_view text);

// Whole number as text ("3", "-2"); non-finite values give "0".
std::string int_text(double v);

}  // namespace studio::discover
