// Local calendar dates for the daily plan: date keys ("YYYY-MM-DD") as day
// numbers, weekdays, and the local date of an instant given the device's
// time-zone offset (JavaScript's getTimezoneOffset: minutes to add to local
// time to get UTC).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace studio::growth {

struct CivilDate {
  std::int64_t year = 1970;
  unsigned month = 1, day = 1;
};

// Reads a strict date key (four-digit year, two-digit month and day, a real
// calendar date); anything else is none.
std::optional<CivilDate> parse_date_key(std::string_view key);
std::string format_date_key(const CivilDate& d);

// Days since 1970-01-01 and back.
std::int64_t day_number(const CivilDate& d);
CivilDate from_day_number(std::int64_t days);

// 0 = Monday … 6 = Sunday.
int weekday_monday_first(const CivilDate& d);

// The date key `days` after `key` (none for an unreadable key).
std::optional<std::string> add_days(std::string_view key, std::int64_t days);

// The local date key of an epoch-millisecond instant.
std::string local_date_key(double epoch_ms, int timezone_offset_minutes);

}  // namespace studio::growth
