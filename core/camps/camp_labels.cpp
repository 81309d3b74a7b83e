/*
 * Formats camp duration and day labels from whole numbers, choosing a fixed pattern by exact
 * locale match.
 */
#include "camps/camp_labels.h"

namespace studio::camps {

std::string camp_duration_label(long long days, long long minutes, std::string_view locale) {
  const std::string d = std::to_string(days);
  const std::string m = std::to_string(minutes);
  if (locale == "zh-Hans") return d + "天 · 每天" + m + "分钟";
  if (locale == "ja") return d + "日間 · 1日" + m + "分";
  if (locale == "es") return d + " días · " + m + " min/día";
  if (locale == "de") return d + " Tage · " + m + " Min/Tag";
  // Any locale not matched above, including an empty one, gets the compact form: 5 days of 20
  // minutes gives "5d · 20m/d".
  return d + "d · " + m + "m/d";
}

std::string camp_day_label(long long day, std::string_view locale) {
  const std::string n = std::to_string(day);
  if (locale == "zh-Hans") return "第 " + n + " 天";
  if (locale == "es") return "Día " + n;
  if (locale == "de") return "Tag " + n;
  return "Day " + n;
}

}  // namespace studio::camps
