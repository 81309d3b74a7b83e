/*
 * Picks the bundle questions for a node check and the ids it runs. Ordinary checks prefer
 * questions that are neither retest-reserved nor already answered, relaxing each filter when fewer
 * than kMinFresh remain, then sort by difficulty and keep kCheckMax. Camp retests take up to three
 * of the node's own questions, reserved ones first, and borrow one question from each of up to two
 * other nodes weighted in the node's camp link. check_question_ids then keeps only single choice,
 * multi choice and fill-in-blank questions, and calibration_target maps a node or pillar id to the
 * node a check request opens.
 */
#include "engine/check_questions.h"

#include <algorithm>
#include <unordered_set>

namespace studio::discover {
namespace {

constexpr std::size_t kRetestOwn = 3;
constexpr std::size_t kRetestMax = 5;
constexpr std::size_t kRetestBorrowedNodes = 2;
constexpr std::size_t kCheckMax = 4;
constexpr std::size_t kMinFresh = 3;

const std::string& text_ref(const Json& record, const char* key) {
  return record[key].get_ref<const std::string&>();
}

bool reserved(const Json* q) { return (*q)["isRetestReserved"].get<bool>(); }

bool askable(const Json& q) {
  const std::string& kind = text_ref(q, "questionKind");
  return kind == "single_choice" || kind == "multi_choice" || kind == "fill_in_blank";
}

std::vector<const Json*> node_questions(const TrackBundle& bundle, std::string_view node_id) {
  std::vector<const Json*> out;
  for (const auto& q : bundle.quiz_questions()) {
    if (text_ref(q, "nodeId") == node_id) out.push_back(&q);
  }
  return out;
}

std::vector<const Json*> retest_questions(const TrackBundle& bundle, std::string_view node_id) {
  std::vector<const Json*> own = node_questions(bundle, node_id);
  // Moves reserved questions to the front while keeping bundle order within each group, so the
  // trim to kRetestOwn keeps reserved ones first.
  std::stable_partition(own.begin(), own.end(), reserved);
  if (own.size() > kRetestOwn) own.resize(kRetestOwn);
  for (const auto& link : bundle.program_links()) {
    if (text_ref(link, "primaryNodeId") != node_id) continue;
    std::size_t borrowed = 0;
    for (auto it = link["nodeWeights"].begin(); it != link["nodeWeights"].end(); ++it) {
      // Example: own holds 3 and the link weights the node itself plus nodes X, Y and Z. The node
      // itself is skipped, X and Y add one question each to reach 5, and Z is never read.
      if (borrowed == kRetestBorrowedNodes || own.size() >= kRetestMax) break;
      if (it.key() == node_id) continue;
      ++borrowed;
      std::vector<const Json*> theirs = node_questions(bundle, it.key());
      auto first_reserved = std::find_if(theirs.begin(), theirs.end(), reserved);
      if (first_reserved != theirs.end()) {
        own.push_back(*first_reserved);
      } else if (!theirs.empty()) {
        own.push_back(theirs.front());
      }
    }
    // Only the first link whose primary node is this node is used.
    break;
  }
  if (own.size() > kRetestMax) own.resize(kRetestMax);
  return own;
}

}  // namespace

std::vector<const Json*> select_check_questions(const TrackBundle& bundle, const TrackState& track,
                                                std::string_view node_id, std::string_view scene) {
  if (scene == kCampRetest) return retest_questions(bundle, node_id);
  std::vector<const Json*> all = node_questions(bundle, node_id);
  std::vector<const Json*> open;
  std::copy_if(all.begin(), all.end(), std::back_inserter(open), [](const Json* q) { return !reserved(q); });
  // With fewer than kMinFresh unreserved questions, reserved ones come back in, and the same
  // relaxation follows for answered ones. Example: 5 questions with 3 reserved leave 2 open, so
  // all 5 are considered.
  if (open.size() < kMinFresh) open = all;
  std::unordered_set<std::string_view> answered(track.answeredQuestionIds.begin(), track.answeredQuestionIds.end());
  std::vector<const Json*> fresh;
  std::copy_if(open.begin(), open.end(), std::back_inserter(fresh),
               [&](const Json* q) { return answered.count(text_ref(*q, "id")) == 0; });
  if (fresh.size() < kMinFresh) fresh = open;
  // Sorts easiest first by difficultyIrtB; the sort is stable, so equal difficulties keep bundle
  // order.
  std::stable_sort(fresh.begin(), fresh.end(), [](const Json* a, const Json* b) {
    return (*a)["difficultyIrtB"].get<double>() < (*b)["difficultyIrtB"].get<double>();
  });
  if (fresh.size() > kCheckMax) fresh.resize(kCheckMax);
  return fresh;
}

std::vector<std::string> check_question_ids(const TrackBundle& bundle, const TrackState& track,
                                            std::string_view node_id, std::string_view scene) {
  std::vector<std::string> ids;
  for (const Json* q : select_check_questions(bundle, track, node_id, scene)) {
    if (askable(*q)) ids.push_back(text_ref(*q, "id"));
  }
  // The fallback ignores scene, reservation and answered state, taking up to kMinFresh askable
  // questions in bundle order. It is still empty when the node has none.
  if (!ids.empty()) return ids;
  for (const Json* q : node_questions(bundle, node_id)) {
    if (ids.size() == kMinFresh) break;
    if (askable(*q)) ids.push_back(text_ref(*q, "id"));
  }
  return ids;
}

std::string resolve_check_scene(std::string_view requested, bool judged) {
  if (requested == kCampRetest) return std::string(kCampRetest);
  return std::string(judged ? kRecalibration : kDiagnostic);
}

std::optional<CalibrationTarget> calibration_target(const GrowthMap& map, std::string_view id) {
  if (id.empty() || map.nodes.empty()) return std::nullopt;
  for (const auto& n : map.nodes) {
    if (n.id == id) return CalibrationTarget{n.id, n.pillarId, std::string(kDiagnostic)};
  }
  const MapNode* best = nullptr;
  for (const auto& n : map.nodes) {
    const std::string& pillar = n.pillarId;
    // A pillar matches when it equals id or ends with ':' followed by id, e.g. pillar "core:focus"
    // matches id "focus".
    const bool in_pillar = pillar == id || (pillar.size() > id.size() && pillar.compare(pillar.size() - id.size(), id.size(), id) == 0 &&
                                            pillar[pillar.size() - id.size() - 1] == ':');
    if (in_pillar && (best == nullptr || n.priorityScore > best->priorityScore)) best = &n;
  }
  // Without a pillar match this falls back to the map's first node, so any non-empty id on a
  // non-empty map gets a target.
  if (best == nullptr) best = &map.nodes.front();
  return CalibrationTarget{best->id, best->pillarId, std::string(kDiagnostic)};
}

}  // namespace studio::discover
