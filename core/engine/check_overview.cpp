/*
 * Summarizes a growth map for the check overview. One pass per pillar counts its unmuted nodes and
 * how many of them carry a judgment score, picks the node a check would take next, and collects
 * the pillars with any checked node. A final pass chooses the node the overview opens on. Node
 * order in `map.nodes` decides every "first" choice.
 */
#include "engine/check_overview.h"

namespace studio::discover {

Json check_overview(const GrowthMap& map, std::string_view calibrating_node, std::string_view calibrating_pillar) {
  Json pillars = Json::array();
  Json completed = Json::array();
  // The index matters: only the first kCorePillarCount pillars are flagged isCore.
  for (std::size_t i = 0; i < map.pillars.size(); ++i) {
    const MapPillar& p = map.pillars[i];
    long long checked = 0, active = 0;
    const MapNode* next = nullptr;
    const MapNode* first_active = nullptr;
    const MapNode* first = nullptr;
    Json node_ids = Json::array();
    for (const auto& n : map.nodes) {
      if (n.pillarId != p.id) continue;
      // `first` is set before the mute check, so a pillar whose nodes are all muted still gets a
      // nextNodeId.
      if (first == nullptr) first = &n;
      if (n.isMuted) continue;
      node_ids.push_back(n.id);
      ++active;
      if (first_active == nullptr) first_active = &n;
      if (n.judgmentScore) {
        ++checked;
      } else if (next == nullptr) {
        next = &n;
      }
    }
    // When every active node is judged, this falls back to the first active node, then to the
    // first node at all. It is null only for a pillar with no nodes.
    if (next == nullptr) next = first_active != nullptr ? first_active : first;
    if (checked > 0) completed.push_back(p.id);
    // total is floored at 1, so a pillar with no active nodes reports 0 of 1.
    pillars.push_back(Json{{"id", p.id},
                           {"title", p.title},
                           {"shortTitle", p.shortTitle},
                           {"checked", checked},
                           {"total", std::max<long long>(1, active)},
                           {"nextNodeId", next != nullptr ? Json(next->id) : Json(nullptr)},
                           {"isCore", i < kCorePillarCount},
                           {"nodeIds", std::move(node_ids)}});
  }

  // Opening node: the pending node, else the pending pillar's first node, else
  // the next-step lead, else the first node.
  const MapNode* initial = nullptr;
  for (const auto& n : map.nodes) {
    // An empty calibrating_node matches nothing, not even a node with an empty id.
    if (!calibrating_node.empty() && n.id == calibrating_node) initial = &n;
  }
  for (const auto& n : map.nodes) {
    // Takes the first node of the pending pillar, muted or not, because initial stops changing
    // once it is set.
    if (initial == nullptr && !calibrating_pillar.empty() && n.pillarId == calibrating_pillar) initial = &n;
  }
  if (initial == nullptr && map.nextStepLead) {
    for (const auto& n : map.nodes) {
      if (n.id == map.nextStepLead->nodeId) initial = &n;
    }
  }
  if (initial == nullptr && !map.nodes.empty()) initial = &map.nodes.front();
  return Json{{"initialNodeId", initial != nullptr ? Json(initial->id) : Json(nullptr)},
              {"initialPillarId", initial != nullptr ? Json(initial->pillarId) : Json(nullptr)},
              {"leadPillarId", map.nextStepLead ? Json(map.nextStepLead->pillarId) : Json(nullptr)},
              {"pillars", std::move(pillars)},
              {"completedPillarIds", std::move(completed)}};
}

}  // namespace studio::discover
