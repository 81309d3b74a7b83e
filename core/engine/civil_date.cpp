/*
 * Converts between date keys, calendar dates and day counts since 1970-01-01, and finds the local
 * date of an instant. Parsing rejects anything but a real calendar date, so day_number and
 * from_day_number work on valid dates. add_days and local_date_key both go through the day count,
 * which carries month and year boundaries and leap years.
 */
#include "engine/civil_date.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace studio::growth {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12; parse_date_key checks this before calling.
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // Rounds toward negative infinity instead of zero; e.g. floor_div(-1, 86400000) is -1, so an
  // instant just before 1970 falls on 1969-12-31.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::optional<CivilDate> parse_date_key(std::string_view key) {
  if (key.size() != 10 || key[4] != '-' || key[7] != '-') return std::nullopt;
  auto number = [&](std::size_t pos, std::size_t n) -> std::optional<unsigned> {
    unsigned v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
      if (key[i] < '0' || key[i] > '9') return std::nullopt;
      v = v * 10 + static_cast<unsigned>(key[i] - '0');
    }
    return v;
  };
  auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  // Year 0000 is accepted, but the day must fit its month, so 2023-02-29 is rejected.
  if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > days_in_month(*y, *m)) return std::nullopt;
  return CivilDate{*y, *m, *d};
}

std::string format_date_key(const CivilDate& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(d.year), d.month, d.day);
  return buf;
}

// H. Hinnant's days-from-civil and civil-from-days.
std::int64_t day_number(const CivilDate& d) {
  // Counts years from March so the leap day ends each year; January and February belong to the
  // previous year.
  std::int64_t y = d.year - (d.month <= 2);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (d.month > 2 ? d.month - 3 : d.month + 9) + 2) / 5 + d.day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate from_day_number(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

int weekday_monday_first(const CivilDate& d) {
  // 1970-01-01 was a Thursday (3 when Monday is 0).
  return static_cast<int>(((day_number(d) + 3) % 7 + 7) % 7);
}

std::optional<std::string> add_days(std::string_view key, std::int64_t days) {
  auto d = parse_date_key(key);
  if (!d) return std::nullopt;
  // Example: "2024-02-28" plus 2 gives "2024-03-01".
  return format_date_key(from_day_number(day_number(*d) + days));
}

std::string local_date_key(double epoch_ms, int timezone_offset_minutes) {
  if (!std::isfinite(epoch_ms)) epoch_ms = 0;
  // Clamped to ±100 million days, the range of ECMAScript dates.
  const double local = std::clamp(epoch_ms - timezone_offset_minutes * 60000.0, -8.64e15, 8.64e15);
  return format_date_key(from_day_number(floor_div(static_cast<std::int64_t>(std::floor(local)), kMsPerDay)));
}

}  // namespace studio::growth
