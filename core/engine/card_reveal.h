// How a card's text appears and how a slider answer is read: the
// character-by-character reveal schedule of the scenario and prompt lines,
// and the snapping of a slider position.
#pragma once

#include "api/json.h"

#include <string_view>

namespace studio::discover {

inline constexpr double kRevealTickMs = 32;

struct RevealPlan {
  double totalMs = 0;
  double pauseMs = 0;  // between the lines, when both exist
  double scenarioMs = 0;
  double promptMs = 0;
  long long scenarioChars = 0;  // code points
  long long promptChars = 0;
};

// total = clamp(1850 + 11·(both lengths), 2150, 2650) ms including a 140 ms
// pause between the lines; each line gets its share of the rest.
RevealPlan reveal_plan(std::string_view scenario, std::string_view prompt);
Json to_json(const RevealPlan& plan);

// Characters of a line shown `elapsed` ms into its own reveal:
// floor(elapsed/duration·length) + 1, within [0, length].
long long revealed_chars(double elapsed_ms, double duration_ms, long long length);

// Position on the slider track at pointer x: clamp((x − left)/width, 0, 1),
// snapped to the nearest quarter within 0.06, else rounded to 2 decimals.
double slider_position(double x, double left, double width);

// The stop caption shown for a position: index round(4·position).
long long slider_stop_index(double position);

}  // namespace studio::discover
