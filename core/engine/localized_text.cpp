/*
 * Picks the localized record from an i18n object keyed by locale and turns a free-form language
 * tag into one of five codes. The lookup tries the requested locale, then the fallback, then
 * "zh-Hans", then "en", and only then takes the first member whose value is an object, so callers
 * get text whenever any object entry exists. The result is null only for a non-object input or one
 * with no object members.
 */
#include "engine/localized_text.h"

#include <algorithm>
#include <cctype>

namespace studio {
namespace {

const Json* record_for(const Json& i18n, std::string_view locale) {
  const Json* v = member(i18n, locale);
  return (v != nullptr && v->is_object()) ? v : nullptr;
}

}  // namespace

const Json* localized_text(const Json& i18n, std::string_view locale,
                           std::string_view fallback_locale) {
  if (!i18n.is_object()) return nullptr;
  // Members whose value is not an object are passed over, so an entry like "en": "text" never
  // matches and the search moves on.
  for (std::string_view candidate : {locale, fallback_locale, std::string_view("zh-Hans"),
                                     std::string_view("en")}) {
    if (const Json* rec = record_for(i18n, candidate)) return rec;
  }
  for (auto it = i18n.begin(); it != i18n.end(); ++it) {
    if (it->is_object()) return &*it;
  }
  return nullptr;
}

std::string normalize_locale(std::string_view tag) {
  auto is_space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!tag.empty() && is_space(tag.front())) tag.remove_prefix(1);
  while (!tag.empty() && is_space(tag.back())) tag.remove_suffix(1);
  std::string lower(tag);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // rfind(x, 0) == 0 is a prefix test on the trimmed, lowercased tag: " ZH-tw " becomes "zh-tw"
  // and maps to "zh-Hans", and "Ja-JP" maps to "ja"; anything else falls through to "en".
  if (lower.rfind("zh", 0) == 0) return "zh-Hans";
  for (const char* lang : {"ja", "es", "de"}) {
    if (lower.rfind(lang, 0) == 0) return lang;
  }
  return "en";
}

}  // namespace studio
