/*
 * Pure timing and geometry for a card: `reveal_plan` divides a clamped total reveal time between
 * the scenario and prompt lines, and `revealed_chars` turns elapsed time within one line's share
 * into a count of characters to show. `to_json` exposes the plan along with the tick interval. The
 * slider functions map a pointer position to a track fraction and then to one of five stops.
 */
#include "engine/card_reveal.h"

#include "engine/discover_text.h"
#include "engine/learner_records.h"

#include <algorithm>
#include <cmath>

namespace studio::discover {
namespace {

constexpr double kRevealBaseMs = 1850;
constexpr double kRevealPerCharMs = 11;
constexpr double kRevealMinMs = 2150;
constexpr double kRevealMaxMs = 2650;
constexpr double kLinePauseMs = 140;
constexpr double kSnapDistance = 0.06;

}  // namespace

RevealPlan reveal_plan(std::string_view scenario, std::string_view prompt) {
  RevealPlan p;
  p.scenarioChars = static_cast<long long>(code_points(scenario));
  p.promptChars = static_cast<long long>(code_points(prompt));
  const double chars = static_cast<double>(p.scenarioChars + p.promptChars);
  // Example: 40 scenario and 20 prompt characters give 1850 + 660 = 2510 ms, within the clamp
  // range. After the 140 ms pause, the scenario gets round(2370 · 40/60) = 1580 ms and the prompt
  // the remaining 790 ms.
  p.totalMs = std::clamp(kRevealBaseMs + kRevealPerCharMs * chars, kRevealMinMs, kRevealMaxMs);
  p.pauseMs = (p.scenarioChars > 0 && p.promptChars > 0) ? kLinePauseMs : 0;
  const double share = chars > 0 ? static_cast<double>(p.scenarioChars) / chars : 0;
  p.scenarioMs = std::round((p.totalMs - p.pauseMs) * share);
  // The prompt is always given at least 1 ms, even when it is empty and the scenario took the
  // whole remainder.
  p.promptMs = std::max(1.0, p.totalMs - p.pauseMs - p.scenarioMs);
  return p;
}

Json to_json(const RevealPlan& p) {
  return Json{{"totalMs", js_number(p.totalMs)},
              {"pauseMs", js_number(p.pauseMs)},
              {"scenarioMs", js_number(p.scenarioMs)},
              {"promptMs", js_number(p.promptMs)},
              {"scenarioChars", p.scenarioChars},
              {"promptChars", p.promptChars},
              {"tickMs", js_number(kRevealTickMs)}};
}

long long revealed_chars(double elapsed_ms, double duration_ms, long long length) {
  // A negative or non-finite elapsed time shows nothing; a duration that is zero, negative or NaN
  // shows the whole line.
  if (length <= 0 || !std::isfinite(elapsed_ms) || elapsed_ms < 0) return 0;
  if (!(duration_ms > 0) || elapsed_ms >= duration_ms) return length;
  // The +1 makes the first character appear at time 0. Example: length 10, duration 1000 and
  // elapsed 250 give floor(2.5) + 1 = 3.
  const double shown = std::floor(elapsed_ms / duration_ms * static_cast<double>(length)) + 1;
  return std::min(length, static_cast<long long>(shown));
}

double slider_position(double x, double left, double width) {
  if (!std::isfinite(x) || !std::isfinite(left) || !(width > 0)) return 0;
  const double raw = std::clamp((x - left) / width, 0.0, 1.0);
  const double quarter = std::round(raw * 4) / 4;
  // Example: 0.53 snaps to 0.5 (distance 0.03), while 0.4 stays at 0.4 because its nearest
  // quarter, 0.5, is 0.1 away.
  if (std::abs(raw - quarter) <= kSnapDistance) return quarter;
  return std::round(raw * 100) / 100;
}

long long slider_stop_index(double position) {
  if (!std::isfinite(position)) return 0;
  // The position is clamped before rounding, so the result always lies in 0..4; for example, 0.5
  // gives stop 2, and NaN gives 0.
  return std::clamp<long long>(std::llround(std::clamp(position, 0.0, 1.0) * 4), 0, 4);
}

}  // namespace studio::discover
