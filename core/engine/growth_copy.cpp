/*
 * Serves daily-growth copy from embedded JSON files, each parsed at most once and cached for the
 * life of the process. plan_copy picks the object of a normalised locale with English as fallback,
 * reading_entry and daily_situations fall back to the "boundary" entry for an unknown pillar code,
 * and fill substitutes ${name} placeholders in the copy.
 */
#include "engine/growth_copy.h"

#include "api/embedded_content.h"
#include "engine/localized_text.h"

#include <map>

namespace studio::growth {
namespace {

const Json& embedded(const char* path) {
  // One parsed document per file, kept for the life of the process (map
  // nodes do not move, so the references handed out stay valid).
  static std::map<std::string, Json, std::less<>> loaded;
  // A file that is missing, unparsable or not an object at its root is cached as an empty object,
  // so it is not read again and its lookups come back empty.
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  Json doc = Json::object();
  if (auto text = embedded_content(path)) {
    if (auto parsed = parse_json(*text); parsed && parsed->is_object()) doc = std::move(*parsed);
  }
  return loaded.emplace(path, std::move(doc)).first->second;
}

// The entry of the code, else boundary's entry, else a null Json that lives as long as the
// process.
const Json& entry_for(const Json& table, std::string_view code) {
  if (const Json* v = member(table, code)) return *v;
  static const Json none = Json();
  const Json* fallback = member(table, "boundary");
  return fallback != nullptr ? *fallback : none;
}

}  // namespace

const Json& plan_copy(std::string_view locale) {
  const Json& table = embedded("growth/plan-copy.json");
  // A locale entry that exists but is not an object is passed over in favour of English.
  if (const Json* v = member(table, normalize_locale(locale)); v != nullptr && v->is_object()) return *v;
  return object_or_empty(table, "en");
}

const Json& reading_entry(std::string_view pillar_code) {
  return entry_for(embedded("growth/reading.json"), pillar_code);
}

const Json& daily_situations(std::string_view pillar_code) {
  return entry_for(embedded("growth/situations.json"), pillar_code);
}

// Uses the same boundary fallback as daily_situations, so the code it returns names the entry that
// function serves.
std::string situation_code(std::string_view pillar_code) {
  return member(embedded("growth/situations.json"), pillar_code) != nullptr ? std::string(pillar_code) : "boundary";
}

// Scans left to right and does not rescan inserted values; an unknown name is copied with its
// braces, and an unclosed "${" ends substitution with the rest copied as is. Example:
// fill("${a}-${b}", {{"a", "1"}}) gives "1-${b}".
std::string fill(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string out;
  out.reserve(text.size() + 32);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find("${", pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('}', open + 2);
    if (close == std::string_view::npos) break;
    out.append(text.substr(pos, open - pos));
    const std::string_view name = text.substr(open + 2, close - open - 2);
    bool known = false;
    for (const auto& [key, value] : values) {
      if (key == name) {
        out.append(value);
        known = true;
        break;
      }
    }
    if (!known) out.append(text.substr(open, close - open + 1));
    pos = close + 1;
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace studio::growth
