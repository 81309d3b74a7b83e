// The backend learner map: the per-node summary of a track state replayed
// by the studio core's reducer, in the fields the client merges.
#pragma once

#include "api/json.h"
#include "engine/learner_records.h"

namespace studio::devserver::learning {

// {nodes, styles, summary, personKernel}; `kernel` is the owner's person
// kernel (or null).
Json learner_map_json(const TrackState& track, const Json& kernel);

}  // namespace studio::devserver::learning
