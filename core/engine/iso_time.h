// ISO-8601 timestamps of evidence events and snapshots <-> epoch milliseconds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace studio {

// Parses "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.fff]]" with an optional "Z" or
// "+HH:MM"/"-HH:MM" offset. Times without an offset are read as UTC (the core
// has no time zone). Anything else gives std::nullopt.
std::optional<double> parse_iso_ms(std::string_view text);

// "YYYY-MM-DDTHH:MM:SS.mmmZ", the form the UI's Date#toISOString writes.
std::string format_iso_ms(double epoch_ms);

}  // namespace studio
