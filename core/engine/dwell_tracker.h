// How long a learner actively looked at the shown card, as a state machine
// driven by the caller's clock: the screen sends a tick every second, every
// pointer or key interaction, window blur/focus and visibility changes, and
// reads the dwell out when the answer is recorded.
//
// Record: {segmentStartMs, accumulatedActiveMs, lastInteractionMs,
//          isAfkPaused, afkCount, postAfkStartMs | null, postAfkAccumMs}
#pragma once

#include "api/json.h"

#include <optional>

namespace studio::discover {

// No interaction for this long pauses the tracker (the learner is away).
inline constexpr double kAfkAfterMs = 15000;

struct DwellTracker {
  double segmentStartMs = 0;
  double accumulatedActiveMs = 0;
  double lastInteractionMs = 0;
  bool isAfkPaused = false;
  long long afkCount = 0;
  std::optional<double> postAfkStartMs;
  double postAfkAccumMs = 0;
};

enum class DwellEvent { kStart, kTick, kInteraction, kBlur, kFocus };

DwellTracker dwell_step(DwellTracker t, DwellEvent event, double now);

struct DwellReading {
  double activeDwellMs = 0;
  long long afkCount = 0;
  std::optional<double> postAfkMs;  // only after at least one AFK
};
DwellReading dwell_read(const DwellTracker& t, double now);

Json to_json(const DwellTracker& t);
DwellTracker dwell_from_json(const Json& j);
std::optional<DwellEvent> dwell_event_from_text(std::string_view name);

}  // namespace studio::discover
