// The bootcamp ranking behind the map's matched camp: each camp scores the
// priorities of the nodes it trains, damped where a foundation camp would
// teach what the learner already masters or where the learner disliked it.
#include "engine/growth_map.h"
#include "engine/growth_map_copy.h"

#include <algorithm>
#include <unordered_map>

namespace studio::discover {
namespace {

// A foundation camp's term is multiplied by `kSolidDamping` when the node's judgment is at least
// `kSolidJudgment`. For example, priority 2.0 with weight 0.5 gives a term of 1.0, which is damped
// to 0.75.
constexpr double kSolidJudgment = 0.8;
constexpr double kSolidDamping = 0.75;
constexpr double kDislikedDamping = 0.013;

// Linear scan; the first link with this slug wins, and null means the camp has no link in the
// bundle.
const Json* program_link(const TrackBundle& bundle, std::string_view slug) {
  for (const auto& link : bundle.program_links()) {
    if (link["programSlug"].get_ref<const std::string&>() == slug) return &link;
  }
  return nullptr;
}

}  // namespace

std::vector<RankedCamp> rank_camps(const GrowthMapInputs& in, const std::vector<MapNode>& nodes) {
  std::unordered_map<std::string_view, const MapNode*> by_id;
  for (const auto& n : nodes) by_id.emplace(n.id, &n);
  std::vector<RankedCamp> ranked;
  if (!in.bootcamps.is_array()) return ranked;
  for (const auto& camp : in.bootcamps) {
    if (!camp.is_object()) continue;
    const std::string id = string_or(camp, "id");
    const Json* link = program_link(in.bundle, id);
    // Without a link, the camp's own `primaryNodeId` gets weight 1, so that single node alone
    // drives the score.
    Json weights = link != nullptr ? (*link)["nodeWeights"] : Json{{string_or(camp, "primaryNodeId"), 1}};
    const bool foundation = link != nullptr && (*link)["tier"].get_ref<const std::string&>() == "foundation";
    RankedCamp r;
    r.program = &camp;
    for (auto it = weights.begin(); it != weights.end(); ++it) {
      auto found = by_id.find(it.key());
      // Nodes absent from the map, muted nodes and non-number weights add nothing to the score.
      if (found == by_id.end() || found->second->isMuted || !it->is_number()) continue;
      const MapNode& node = *found->second;
      double term = node.priorityScore * it->get<double>();
      if (foundation && node.judgmentScore && *node.judgmentScore >= kSolidJudgment) {
        term *= kSolidDamping;
        // The shield flag is set as soon as any single term was damped.
        r.moneySavingShieldTriggered = true;
      }
      r.score += term;
    }
    const double* disliked = in.track.dislikedProgramUntil.find(id);
    // An unexpired dislike scales the whole score, so 3.0 becomes 0.039 and the camp sinks below
    // almost any undisliked camp.
    if (disliked != nullptr && *disliked > in.now) r.score *= kDislikedDamping;
    r.primaryNodeId = link != nullptr ? (*link)["primaryNodeId"].get<std::string>() : string_or(camp, "primaryNodeId");
    auto primary = by_id.find(r.primaryNodeId);
    const MapNode* p = primary == by_id.end() ? nullptr : primary->second;
    // When the primary node is not in the map, the id stands in as the title and the camp cannot
    // count as a gap match.
    r.primaryNodeTitle = p != nullptr ? p->title : r.primaryNodeId;
    r.reasonTag = camp_reason_tag(in.locale, r.moneySavingShieldTriggered,
                                  p != nullptr && p->contrastBridge == "high_leverage_gap", r.primaryNodeTitle);
    ranked.push_back(std::move(r));
  }
  // A stable sort keeps the bootcamps' input order among equal scores.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const RankedCamp& a, const RankedCamp& b) { return a.score > b.score; });
  return ranked;
}

}  // namespace studio::discover
