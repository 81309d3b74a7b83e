/*
 * Formats epoch milliseconds as ISO text through the engine's double-based formatter.
 */
#include "server/clock.h"

#include "engine/iso_time.h"

namespace studio::devserver {

std::string iso_time(long long epoch_ms) { return format_iso_ms(static_cast<double>(epoch_ms)); }

}  // namespace studio::devserver
