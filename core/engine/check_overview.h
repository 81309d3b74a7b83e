// The check overview: per pillar how many active nodes are checked and which
// node a check would take next, and the node the overview opens on.
#pragma once

#include "api/json.h"
#include "engine/growth_map.h"

#include <string_view>

namespace studio::discover {

inline constexpr std::size_t kCorePillarCount = 4;

// → {initialNodeId, initialPillarId, leadPillarId,
//    pillars: [{id, title, shortTitle, checked, total, nextNodeId, isCore, nodeIds}],
//    completedPillarIds}
// `calibrating_node` / `calibrating_pillar` are the pending check target ("" when none).
Json check_overview(const GrowthMap& map, std::string_view calibrating_node, std::string_view calibrating_pillar);

}  // namespace studio::discover
