/*
 * Looks up camps and days in catalogue JSON. Built-in catalogues are built once per track and
 * locale and then cached, camp_arg resolves a function's camp from its arguments, and the day
 * helpers search a camp's `days` list by `dayIndex`.
 */
#include "camps/camp_lookup.h"

#include "camps/camp_catalogue.h"
#include "engine/track_bundle.h"

#include <map>

namespace studio::camps {

const Json& builtin_catalogue(std::string_view track_id, std::string_view locale) {
  // Entries are never removed, and std::map keeps element addresses stable across inserts, so
  // returned references stay valid; an unknown track caches its empty array too.
  static std::map<std::string, Json, std::less<>> cache;
  const std::string key = std::string(track_id) + "|" + std::string(locale);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const TrackBundle* bundle = builtin_track_bundle(std::string(track_id));
  Json catalogue = bundle != nullptr ? build_camp_catalogue(*bundle, locale) : Json::array();
  return cache.emplace(key, std::move(catalogue)).first->second;
}

const Json* find_camp(const Json& catalogue, std::string_view camp_id) {
  if (!catalogue.is_array()) return nullptr;
  for (const Json& camp : catalogue) {
    if (const Json* id = member(camp, "id"); is_text(id) && id->get_ref<const std::string&>() == camp_id) {
      return &camp;
    }
  }
  return nullptr;
}

const Json* camp_arg(const Json& args) {
  if (const Json* camp = member(args, "camp"); camp != nullptr && camp->is_object()) return camp;
  const std::string id = string_or(args, "campId");
  // An empty or missing `campId` means no camp, without touching the catalogue cache.
  if (id.empty()) return nullptr;
  return find_camp(builtin_catalogue(string_or(args, "trackId", "communication"), string_or(args, "locale", "zh-Hans")),
                   id);
}

const Json* find_day(const Json& camp, long long day_index) {
  for (const Json& day : array_or_empty(camp, "days")) {
    // Days lacking `dayIndex` read as -1 here.
    if (integer_or(day, "dayIndex", -1) == day_index) return &day;
  }
  return nullptr;
}

const Json* day_or_first(const Json& camp, long long day_index) {
  if (const Json* day = find_day(camp, day_index)) return day;
  const Json& days = array_or_empty(camp, "days");
  return days.empty() ? nullptr : &days[0];
}

std::string day_id(std::string_view camp_id, long long day_index) {
  std::string n = std::to_string(day_index);
  // Pads only single characters: day 3 of camp "c" gives "c-d03", day 12 gives "c-d12".
  if (n.size() < 2) n = "0" + n;
  return std::string(camp_id) + "-d" + n;
}

long long catalogue_day_count(const Json& camp) {
  return static_cast<long long>(array_or_empty(camp, "days").size());
}

}  // namespace studio::camps
