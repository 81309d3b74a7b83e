// Date, time, shortcut and amount formatting for display.
//
// Pure: the core reads no clock and no time zone. A caller passes "now" and
// the device's time-zone offset in the sense of JavaScript's
// `Date.prototype.getTimezoneOffset()` (minutes to add to local time to get
// UTC: -480 in Beijing, 300 in New York in winter), so the UI hands over
// `new Date(ms).getTimezoneOffset()` as is.
#pragma once

#include "api/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace studio {

// A value read as a time: a finite number is epoch milliseconds, a text is
// parsed as ISO 8601 ("YYYY-MM-DD", "YYYY-MM-DD[T ]HH:mm[:ss[.fff]]" with an
// optional "Z" or "±HH:MM"); a text without a zone is local time (unlike
// JavaScript, a bare date is local midnight too). Anything else is none.
std::optional<std::int64_t> read_time(const Json& value, int timezone_offset);

std::string pad2(double value);
// YYYY-MM-DD of `value`, or of `now_ms` when the value is absent or unparsable.
std::string date_key(const Json& value, std::int64_t now_ms, int timezone_offset);
// YYYY-MM-DD; an unparsable text shows its first 10 characters, else "".
std::string format_date(const Json& value, int timezone_offset);
// HH:mm or HH:mm:ss; unparsable gives "".
std::string format_time(const Json& value, int timezone_offset, bool with_seconds);
// YYYY-MM-DD HH:mm; an unparsable text shows its first 16 characters with "T"
// replaced by a space, else "".
std::string format_date_time(const Json& value, int timezone_offset);
// The date key of `value` (else now) plus `days` calendar days.
std::string date_plus_days(const Json& value, std::int64_t now_ms, long long days,
                           int timezone_offset);
// "⌘K" / "⌘⇧K" on a Mac, "Ctrl+K" / "Ctrl+Shift+K" elsewhere.
std::string shortcut_label(std::string_view key, bool shift, bool is_mac);
// "¥99" / "¥99.50" for yuan (currency "CNY" or none), "{currency} {amount}"
// with two decimals otherwise.
std::string format_amount(double amount, std::string_view currency);

}  // namespace studio
