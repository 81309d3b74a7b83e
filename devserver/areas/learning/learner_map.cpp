/*
 * Turns a replayed track state into the learner map JSON, with one entry per node carrying its
 * signal means, scores and evidence counts, and one entry per style. It adds the totals and passes
 * the given person kernel through as it is. A slot with no mean and an absent score both become
 * null rather than being left out, so every node carries the same keys.
 */
#include "areas/learning/learner_map.h"

#include "engine/learner_math.h"
#include "engine/learner_reducer.h"

namespace studio::devserver::learning {
namespace {

// Null when slot_mean yields no value for the slot, for example when it holds no evidence to
// average.
Json mean_or_null(const SignalSlot& slot) {
  auto mean = learner::slot_mean(&slot);
  return mean ? js_number(*mean) : Json(nullptr);
}

Json optional_json(const std::optional<double>& v) { return v ? js_number(*v) : Json(nullptr); }

}  // namespace

Json learner_map_json(const TrackState& track, const Json& kernel) {
  Json nodes = Json::array();
  // Nodes and styles come out in the iteration order of the state's maps, with no sorting of their
  // own.
  for (const auto& [id, node] : track.nodeStates) {
    Json n = Json::object();
    n["id"] = id;
    n["isMuted"] = node.manualMuted;
    n["exposureValue"] = mean_or_null(node.exposure);
    n["subjectiveConfidence"] = mean_or_null(node.confidence);
    n["desireValue"] = mean_or_null(node.desire);
    n["beliefValue"] = mean_or_null(node.belief);
    auto tag = learner::dominant_belief_tag(node);
    n["dominantBelief"] = tag ? Json{{"tag", *tag}} : Json(nullptr);
    n["judgmentScore"] = optional_json(node.judgmentScore);
    n["baselineJudgmentScore"] = optional_json(node.baselineJudgmentScore);
    n["performanceScore"] = optional_json(node.performanceScore);
    n["userVotedWantCamp"] = node.campWantedVoted;
    // Practice evidence the reducer counted (camp graduations); the camp
    // area's revised submissions and real-world wins are not evidence events.
    n["evidenceSummary"] = Json{{"quizCount", node.quizCount},
                                {"microPracticeCount", node.actionEvidenceCount},
                                {"campRevisedV2Count", 0},
                                {"battleWinCount", node.realityWinsCount}};
    nodes.push_back(std::move(n));
  }
  Json styles = Json::array();
  for (const auto& [id, slot] : track.styleStates) styles.push_back(Json{{"id", id}, {"value", mean_or_null(slot)}});
  Json out = Json::object();
  out["trackId"] = track.trackId;
  out["nodes"] = std::move(nodes);
  out["styles"] = std::move(styles);
  // eventCount counts every event in the ledger, while totalSwipes is the reducer's own count of
  // valid swipes, so the two can differ.
  out["summary"] = Json{{"totalSwipes", track.totalValidSwipes}, {"eventCount", track.ledger.events().size()}};
  out["personKernel"] = kernel;
  return out;
}

}  // namespace studio::devserver::learning
