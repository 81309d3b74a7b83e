// Arguments shared by the dispatcher entries of the explore feed, the checks
// and the growth map: the learner's track state and person kernel, and the
// map inputs.
#pragma once

#include "api/json.h"
#include "engine/growth_map.h"
#include "engine/learner_records.h"
#include "engine/track_bundle.h"

#include <optional>
#include <string>

namespace studio::discover {

// `trackState` (a stored track state; a fresh one when absent).
TrackState track_state_arg(const Json& args, const TrackBundle& bundle);

// `personKernel`, when given as an object.
std::optional<PersonKernel> kernel_arg(const Json& args, const TrackBundle& bundle);

// Everything `buildGrowthMap` reads, owning what it parsed. `bootcamps`
// defaults to the track's camp catalogue in the locale.
struct MapArgs {
  MapArgs(const Json& args, const TrackBundle& bundle);
  GrowthMapInputs inputs() const;

  const TrackBundle& bundle;
  TrackState track;
  std::optional<PersonKernel> kernel;
  Json bootcamps;
  Json artifacts;
  std::vector<std::string> enrolled;
  std::string locale;
  std::optional<std::string> compareSnapshotId;
  double now = 0;
};

std::string locale_arg(const Json& args);
std::vector<std::string> text_list_arg(const Json& args, std::string_view key);

}  // namespace studio::discover
