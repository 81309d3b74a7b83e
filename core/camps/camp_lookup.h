// Finding camps and days: the catalogue of a built-in track (built once per
// track and locale), a camp and a day by id or position, and day ids.
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>

namespace studio::camps {

// The `CampDefinition` list of a built-in track in a locale; empty when the
// track is unknown.
const Json& builtin_catalogue(std::string_view track_id, std::string_view locale);

// The camp with `id` in a catalogue; null when absent.
const Json* find_camp(const Json& catalogue, std::string_view camp_id);

// A function's camp: the `camp` object it was given, else the camp `campId`
// of the built-in track `trackId` (default "communication") in `locale`.
const Json* camp_arg(const Json& args);

// The day with `dayIndex` n; null when the camp has none.
const Json* find_day(const Json& camp, long long day_index);
// The day with `dayIndex` n, else the camp's first day; null without days.
const Json* day_or_first(const Json& camp, long long day_index);

// "{campId}-d{NN}", NN the day number with at least two digits.
std::string day_id(std::string_view camp_id, long long day_index);

// Number of catalogue days (the `days` list).
long long catalogue_day_count(const Json& camp);

}  // namespace studio::camps
