/*
 * Converts times to display text and parses them. A time is either epoch milliseconds or an ISO
 * 8601 text, and read_time is the one entry that turns such a value into UTC milliseconds. Every
 * public formatter calls read_time first, then shifts the result into local wall-clock fields
 * through local_civil and prints them with ymd or hm. The caller passes the time-zone offset in
 * minutes to add to local time to get UTC, and each call uses it both to parse zoneless text and
 * to display the result. When read_time yields nothing, each formatter has its own fallback: the
 * current time, a prefix of the raw text, or "".
 */
#include "shell/formatting.h"

#include "api/clamp_and_trim.h"
#include "shell/unicode_case.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace studio {
namespace {

// Milliseconds in one day. Every conversion between day numbers and milliseconds uses it, so leap
// seconds are never counted.
constexpr std::int64_t kMsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Counts March as the first month of the year, so February's leap day falls at the end of the
  // counting year. Worked example: 1970-01-01 gives y=1969, era=4, yoe=369, doy=306, doe=135080,
  // and 4*146097+135080-719468 = 0.
  y -= m <= 2;
  // Rounds toward minus infinity for years before 0, so a negative year still maps to a
  // non-negative year of era.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Broken-down local date and time. The month is 1 to 12, the day starts at 1, and the hour, minute
// and second are in their usual ranges. Only civil_from_local_ms builds it.
struct Civil {
  std::int64_t year;
  unsigned month, day, hour, minute, second;
};

// Integer division that rounds toward minus infinity. For example, floor_div(-1, 86400000) is -1
// rather than 0, so instants before 1970 still land on the day before.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

Civil civil_from_local_ms(std::int64_t local_ms) {
  // Because the division floors, ms_of_day is always in [0, kMsPerDay). Worked example: local_ms =
  // -1 gives day -1 and 86399999 ms, which is 1969-12-31 23:59:59.
  const std::int64_t days = floor_div(local_ms, kMsPerDay);
  const std::int64_t ms_of_day = local_ms - days * kMsPerDay;
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Turns the March-based year back into the calendar year. January and February belong to the
  // next calendar year.
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  // Drops the milliseconds, so the time of day is truncated to whole seconds.
  const auto secs = static_cast<unsigned>(ms_of_day / 1000);
  return {y, m, d, secs / 3600, secs / 60 % 60, secs % 60};
}

Civil local_civil(std::int64_t utc_ms, int timezone_offset) {
  // Local time equals UTC minus the offset. For example, an offset of -480 adds eight hours, so
  // 00:00 UTC reads as 08:00.
  return civil_from_local_ms(utc_ms - static_cast<std::int64_t>(timezone_offset) * 60'000);
}

std::string ymd(const Civil& c) {
  char buf[32];
  // Writes at least four digits, zero-padded. A negative year prints with its minus sign, and buf
  // has room for any 64-bit year.
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month, c.day);
  return buf;
}

std::string hm(const Civil& c, bool with_seconds) {
  char buf[16];
  if (with_seconds) {
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", c.hour, c.minute, c.second);
  } else {
    std::snprintf(buf, sizeof buf, "%02u:%02u", c.hour, c.minute);
  }
  return buf;
}

// Gregorian leap rule. For example, 2000 is a leap year and 1900 is not.
bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12. Callers check that before calling, because kDays is indexed by m - 1.
unsigned days_in_month(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `n` digits at `pos`.
bool digits(std::string_view s, std::size_t& pos, std::size_t n, unsigned& out) {
  // Fails without moving pos when fewer than n characters remain or any of them is not an ASCII
  // digit. On failure, out may hold a partial value.
  if (pos + n > s.size()) return false;
  out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + static_cast<unsigned>(c - '0');
  }
  pos += n;
  return true;
}

// Returns UTC milliseconds, or none for any text that does not match the grammar exactly. The
// grammar is a date, optionally followed by a time, optionally followed by a zone; a zone is only
// accepted after a time.
std::optional<std::int64_t> parse_iso(std::string_view s, int timezone_offset) {
  std::size_t pos = 0;
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  // The year must be exactly four digits, and each separator must be '-'. This limits years to
  // 0000 through 9999.
  if (!digits(s, pos, 4, year) || pos >= s.size() || s[pos++] != '-' ||
      !digits(s, pos, 2, month) || pos >= s.size() || s[pos++] != '-' || !digits(s, pos, 2, day)) {
    return std::nullopt;
  }
  // Rejects impossible dates. For example, 2023-02-29 fails because 2023 is not a leap year, while
  // 2024-02-29 is accepted.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return std::nullopt;
  bool has_zone = false;
  std::int64_t zone_minutes = 0;  // local minus UTC, as written in the text
  if (pos < s.size()) {
    // The date may be followed only by a time, introduced by 'T', 't' or a space. Text such as
    // "2024-01-01Z" is therefore rejected.
    if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ') return std::nullopt;
    ++pos;
    if (!digits(s, pos, 2, hour) || pos >= s.size() || s[pos++] != ':' || !digits(s, pos, 2, minute)) {
      return std::nullopt;
    }
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      if (!digits(s, pos, 2, second)) return std::nullopt;
      if (pos < s.size() && s[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        // Accepts a fraction of any length but keeps only its first three digits, so ".1234"
        // becomes 123 ms (truncated, not rounded).
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
          if (pos - start < 3) millis = millis * 10 + static_cast<unsigned>(s[pos] - '0');
          ++pos;
        }
        if (pos == start) return std::nullopt;
        // Scales a short fraction up to milliseconds. For example, ".5" becomes 500 and ".05"
        // becomes 50.
        for (std::size_t n = pos - start; n < 3; ++n) millis *= 10;
      }
    }
    // A leap second such as ":60" is rejected.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    if (pos < s.size()) {
      has_zone = true;
      if (s[pos] == 'Z' || s[pos] == 'z') {
        ++pos;
      } else if (s[pos] == '+' || s[pos] == '-') {
        const int sign = s[pos++] == '-' ? -1 : 1;
        unsigned zh = 0, zm = 0;
        if (!digits(s, pos, 2, zh)) return std::nullopt;
        // The colon in the zone is optional, so "+0800" and "+08:00" are both read as +8 hours.
        if (pos < s.size() && s[pos] == ':') ++pos;
        if (!digits(s, pos, 2, zm) || zh > 23 || zm > 59) return std::nullopt;
        zone_minutes = sign * static_cast<std::int64_t>(zh * 60 + zm);
      } else {
        return std::nullopt;
      }
    }
  }
  // Anything left over, including a trailing space, makes the whole text invalid.
  if (pos != s.size()) return std::nullopt;
  const std::int64_t wall = days_from_civil(year, month, day) * kMsPerDay +
                            (hour * 3600LL + minute * 60LL + second) * 1000 + millis;
  // An explicit zone gives local time minus UTC. For example, "2024-01-01T08:00+08:00" has wall
  // time 08:00, minus 480 minutes, which is 00:00 UTC.
  if (has_zone) return wall - zone_minutes * 60'000;
  // Text without a zone is read as device-local time. With an offset of -480, 08:00 local becomes
  // 00:00 UTC.
  return wall + static_cast<std::int64_t>(timezone_offset) * 60'000;
}

// The first `n` characters (code points, not bytes) of a text.
std::string first_chars(const std::string& s, std::size_t n) {
  std::size_t i = 0, count = 0;
  while (i < s.size() && count < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Steps over a whole UTF-8 sequence, measured by the length its lead byte announces.
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++count;
  }
  // The min keeps the cut inside the text when the last sequence is shorter than its lead byte
  // announced.
  return s.substr(0, std::min(i, s.size()));
}

}  // namespace

std::optional<std::int64_t> read_time(const Json& value, int timezone_offset) {
  if (value.is_number()) {
    const double ms = value.get<double>();
    // The range JavaScript dates accept.
    if (!std::isfinite(ms) || std::fabs(ms) > 8.64e15) return std::nullopt;
    // Floors fractional milliseconds, so -1.5 becomes -2 and stays on the earlier millisecond.
    return static_cast<std::int64_t>(std::floor(ms));
  }
  // Surrounding whitespace is trimmed before parsing, so " 2024-01-01 " is accepted.
  if (value.is_string()) return parse_iso(trim_view(value.get_ref<const std::string&>()), timezone_offset);
  return std::nullopt;
}

std::string pad2(double value) {
  // NaN and infinities print as "00".
  if (!std::isfinite(value)) return "00";
  // Saturate: converting a double beyond the integer range is undefined.
  const double t = std::trunc(value);
  const long long n = t >= 9.2233720368547758e18    ? std::numeric_limits<long long>::max()
                      : t <= -9.2233720368547758e18 ? std::numeric_limits<long long>::min()
                                                    : static_cast<long long>(t);
  std::string s = std::to_string(n);
  // Pads only one-character results. For example, 7 becomes "07", while -5 stays "-5" and 123
  // stays "123".
  return s.size() < 2 ? "0" + s : s;
}

std::string date_key(const Json& value, std::int64_t now_ms, int timezone_offset) {
  // An absent or unreadable value falls back to now_ms, so this always returns a valid date.
  return ymd(local_civil(read_time(value, timezone_offset).value_or(now_ms), timezone_offset));
}

std::string format_date(const Json& value, int timezone_offset) {
  if (auto t = read_time(value, timezone_offset)) return ymd(local_civil(*t, timezone_offset));
  // Only text falls back to its raw prefix. Any other unreadable value gives "".
  return value.is_string() ? first_chars(value.get<std::string>(), 10) : std::string();
}

std::string format_time(const Json& value, int timezone_offset, bool with_seconds) {
  if (auto t = read_time(value, timezone_offset)) return hm(local_civil(*t, timezone_offset), with_seconds);
  return std::string();
}

std::string format_date_time(const Json& value, int timezone_offset) {
  if (auto t = read_time(value, timezone_offset)) {
    const Civil c = local_civil(*t, timezone_offset);
    return ymd(c) + " " + hm(c, false);
  }
  if (!value.is_string()) return std::string();
  std::string head = first_chars(value.get<std::string>(), 16);
  // For example, the invalid "2024-13-01T10:00:00" is shown as "2024-13-01 10:00".
  std::replace(head.begin(), head.end(), 'T', ' ');
  return head;
}

std::string date_plus_days(const Json& value, std::int64_t now_ms, long long days,
                           int timezone_offset) {
  const Civil c = local_civil(read_time(value, timezone_offset).value_or(now_ms), timezone_offset);
  // Adds whole calendar days to the local date, not 24-hour spans of UTC. For example, 2024-02-28
  // plus 1 is 2024-02-29.
  const std::int64_t day_number = days_from_civil(c.year, c.month, c.day) + days;
  // The day number already counts local days, so it is converted back with no zone shift.
  return ymd(civil_from_local_ms(day_number * kMsPerDay));
}

std::string shortcut_label(std::string_view key, bool shift, bool is_mac) {
  // Upper-cased as the web view would ("é" -> "É"), not only ASCII letters.
  const std::string upper = to_upper_utf8(key);
  // Mac labels join the symbols and the key with no separator, such as "⌘⇧K".
  if (is_mac) return std::string(shift ? "⌘⇧" : "⌘") + upper;
  return std::string(shift ? "Ctrl+Shift+" : "Ctrl+") + upper;
}

std::string format_amount(double amount, std::string_view currency) {
  // Nothing that shows as zero is shown as "-0".
  if (!std::isfinite(amount) || std::fabs(amount) < 0.005) amount = 0;
  // Room for any finite double with two decimals (at most 309 integer digits).
  char buf[400];
  // An amount without a currency is in yuan.
  if (currency.empty() || currency == "CNY" || currency == "¥" || currency == "RMB") {
    // Rounds to whole cents before choosing a format. For example, 99.999 becomes 10000 cents and
    // prints "¥100", while 99.5 prints "¥99.50".
    const double cents = std::round(amount * 100);
    if (std::fmod(cents, 100) == 0) {
      std::snprintf(buf, sizeof buf, "¥%.0f", cents / 100);
    } else {
      std::snprintf(buf, sizeof buf, "¥%.2f", cents / 100);
    }
    return buf;
  }
  // Other currencies always show two decimals after the code and a space, such as "USD 3.10".
  std::snprintf(buf, sizeof buf, "%.2f", amount);
  return std::string(currency) + " " + buf;
}

}  // namespace studio
