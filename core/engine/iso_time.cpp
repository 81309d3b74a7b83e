/*
 * Converts between ISO-8601 text and epoch milliseconds in UTC using day-count arithmetic on the
 * proleptic Gregorian calendar. Parsing checks each field by position, turns the date into a day
 * count, adds the time of day and subtracts any offset. Formatting splits milliseconds into days
 * and time of day, then turns the day count back into a date. Years outside 0000..9999 use the
 * signed six-digit form, so formatted text parses back.
 */
#include "engine/iso_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace studio {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  // Years are counted from March so that the leap day ends the year. For 1970-01-01: y 1969, era
  // 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// This is the inverse of days_from_civil. It shifts to a 0000-03-01 epoch, finds the 400-year era
// and the year and day within it, then maps the March-based month back to 1..12, moving January
// and February into the next year.
void civil_from_days(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Reads exactly count decimal digits from pos; fails if the text is too short or any of them is
// not a digit.
bool digits(std::string_view s, size_t pos, size_t count, int& out) {
  if (pos + count > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

bool leap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The UI's Date holds +-8.64e15 ms; later or earlier texts are invalid dates.
constexpr double kDateLimitMs = 8.64e15;
std::optional<double> in_range(double ms) {
  if (std::fabs(ms) > kDateLimitMs) return std::nullopt;
  return ms;
}

}  // namespace

std::optional<double> parse_iso_ms(std::string_view s) {
  while (!s.empty() && (s.front() == ' ')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ')) s.remove_suffix(1);
  // An expanded year ("+275760", "-000001"), as Date#toISOString writes years
  // outside 0000..9999: read it, then go on with the rest as a 4-digit form.
  long long year = 0;
  // The sign and the first two of the six year digits are consumed, leaving the last four at the
  // front. So "+275760-09-13" reads 27 and 5760 as 275760 and continues with "5760-09-13".
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    int high = 0, low = 0;
    const bool minus = s.front() == '-';
    if (!digits(s, 1, 2, high) || !digits(s, 3, 4, low)) return std::nullopt;
    year = high * 10000LL + low;
    if (minus && year == 0) return std::nullopt;  // "-000000" is not a year
    if (minus) year = -year;
    s.remove_prefix(3);
  } else {
    int four = 0;
    if (!digits(s, 0, 4, four)) return std::nullopt;
    year = four;
  }
  int month = 0, day = 0;
  if (s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' || !digits(s, 8, 2, day)) {
    return std::nullopt;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  // February gets a 29th day only in leap years, so 2023-02-29 is rejected while 2024-02-29
  // passes.
  if (day > kDays[month - 1] + (month == 2 && leap(year) ? 1 : 0)) return std::nullopt;
  double ms = static_cast<double>(days_from_civil(year, month, day)) * 86400000.0;
  // A bare date is midnight UTC.
  if (s.size() == 10) return in_range(ms);
  if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return std::nullopt;
  int hour = 0, minute = 0, second = 0, millis = 0;
  if (!digits(s, 11, 2, hour) || s.size() < 16 || s[13] != ':' || !digits(s, 14, 2, minute)) {
    return std::nullopt;
  }
  size_t pos = 16;
  if (pos < s.size() && s[pos] == ':') {
    if (!digits(s, pos + 1, 2, second)) return std::nullopt;
    pos += 3;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      size_t start = pos;
      double scale = 100;
      // Fraction digits weigh 100, 10, 1, then less than 1. So ".5" gives 500, and ".1239" gives
      // 123 because the fourth digit adds int(0.9) = 0.
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        millis += static_cast<int>((s[pos] - '0') * scale);
        scale /= 10;
        ++pos;
      }
      if (pos == start) return std::nullopt;
    }
  }
  // Hour 24 is accepted only as exactly 24:00:00.000, which the hour arithmetic carries into the
  // next date.
  if (hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute || second || millis))) {
    return std::nullopt;
  }
  double offset_ms = 0;
  if (pos < s.size()) {
    // "Z" must be the last character.
    if ((s[pos] == 'Z' || s[pos] == 'z') && pos + 1 == s.size()) {
      pos += 1;
    } else if (s[pos] == '+' || s[pos] == '-') {
      int oh = 0, om = 0;
      const bool minus = s[pos] == '-';
      if (!digits(s, pos + 1, 2, oh)) return std::nullopt;
      size_t mpos = pos + 3;
      if (mpos < s.size() && s[mpos] == ':') ++mpos;
      // The colon is optional, and nothing may follow the offset minutes.
      if (!digits(s, mpos, 2, om) || mpos + 2 != s.size() || oh > 23 || om > 59) return std::nullopt;
      // "+05:30" gives 19 800 000 ms; it is subtracted below so the result is UTC.
      offset_ms = (oh * 60.0 + om) * 60000.0 * (minus ? -1 : 1);
      pos = s.size();
    } else {
      return std::nullopt;
    }
  }
  if (pos != s.size()) return std::nullopt;
  // The range check is applied to the final UTC time, so a date near the limit can pass or fail
  // depending on its time and offset.
  return in_range(ms + hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millis - offset_ms);
}

std::string format_iso_ms(double epoch_ms) {
  // The UI's Date covers +-8.64e15 ms; beyond it the conversion would be undefined.
  if (!std::isfinite(epoch_ms)) epoch_ms = 0;
  epoch_ms = std::clamp(epoch_ms, -kDateLimitMs, kDateLimitMs);
  const long long total = static_cast<long long>(std::floor(epoch_ms));
  long long days = total / 86400000;
  long long rest = total % 86400000;
  // Truncating division leaves a negative remainder before the epoch. For -1 ms, days 0 and rest
  // -1 become day -1 and rest 86399999, giving 1969-12-31T23:59:59.999Z.
  if (rest < 0) {
    rest += 86400000;
    days -= 1;
  }
  long long y = 0;
  unsigned m = 0, d = 0;
  civil_from_days(days, y, m, d);
  char buf[40];
  // Years outside 0000..9999 get a sign and six digits, as in Date#toISOString,
  // so that every text written here parses back to the same time.
  const bool expanded = y < 0 || y > 9999;
  // %+07lld writes a sign and six digits, for example -1 as "-000001" and 275760 as "+275760".
  std::snprintf(buf, sizeof buf, expanded ? "%+07lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ"
                                          : "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ",
                y, m, d, rest / 3600000, rest / 60000 % 60, rest / 1000 % 60, rest % 1000);
  return buf;
}

}  // namespace studio
