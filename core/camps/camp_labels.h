// Camp labels that every locale carries: the duration of a camp and the name
// of a day.
#pragma once

#include <string>
#include <string_view>

namespace studio::camps {

// "{d}天 · 每天{m}分钟" (zh-Hans), "{d}日間 · 1日{m}分" (ja), "{d} días · {m} min/día" (es),
// "{d} Tage · {m} Min/Tag" (de), "{d}d · {m}m/d" (every other locale).
std::string camp_duration_label(long long days, long long minutes, std::string_view locale);

// "第 {n} 天" (zh-Hans), "Día {n}" (es), "Tag {n}" (de), "Day {n}" (ja and every other locale).
std::string camp_day_label(long long day, std::string_view locale);

}  // namespace studio::camps
