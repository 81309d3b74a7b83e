// Which growth axis (pillar) the day focuses on: a summary per pillar that
// contrasts the learner's feel with the measured judgment, the priority axis
// that ranking gives, and the day's focus (the backend plan's direction, else
// the learner's preference, else the priority axis).
#pragma once

#include "api/json.h"
#include "engine/track_bundle.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::growth {

struct AxisSummary {
  std::string id, code, title, shortLabel, summary;
  std::optional<double> feel;       // map pillar feel, else mean explore answer position
  std::optional<double> objective;  // map pillar judgment, else mean legacy check score
  std::string archetype;  // blind_spot, leverage_edge, uncalibrated, unexplored, underrated_strength, verified_strength
};

struct AxisInput {
  const TrackBundle* bundle = nullptr;
  std::string locale;
  // Map pillars {id, feelScore, judgmentScore, contrastBridge}; may be empty.
  const Json* mapPillars = nullptr;
  const Json* exploreLog = nullptr;  // vault `swipes`
  const Json* quizScores = nullptr;  // legacy vault `quizScores`
};

// One summary per pillar of the track, by `sortOrder`.
std::vector<AxisSummary> axis_summaries(const AxisInput& in);

// The first pillar by archetype rank, then by objective (else feel, else 1)
// ascending; null for a track without pillars.
const AxisSummary* priority_axis(const std::vector<AxisSummary>& axes);

// The pillar a text names: by id, by code, or by the part after a colon.
const AxisSummary* find_axis(const std::vector<AxisSummary>& axes, std::string_view name);

Json to_json(const AxisSummary& axis);

}  // namespace studio::growth
