/*
 * Turns queued learner events into backend request batches and folds backend answers back into
 * local state. plan_flush groups the queue by track and cuts it into batches of operation ids.
 * batch_body finds those ids in the current queue and renders each event with wire_event. After a
 * successful answer, accepted_ids picks the ids to drop and without_operations removes them.
 * apply_server_map and merge_kernel go the other way: backend values fill only slots that have no
 * local evidence, counts can only rise, and role lists are combined. Of the public functions, only
 * apply_server_map writes into its argument; the others return new values.
 */
#include "engine/evidence_sync.h"

#include "engine/learner_math.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace studio::sync {
namespace {

// The id is trimmed, so ids that differ only in surrounding whitespace match each other. An empty
// result marks an event that plan_flush never sends and that without_operations drops.
std::string operation_id(const Json& event) { return trim_text(string_or(event, "operationId")); }

// The wire carries each value only in its own type: a value of another type
// (from a damaged stored event) is left out rather than sent, so the backend
// never refuses a whole batch over one field.
enum class Wire { kText, kNumber, kBoolean };

// A number must also be finite, so a stored NaN or infinity is left off the wire rather than sent
// as a number. The trailing return is reached only for a Wire value outside the three cases.
bool has_type(const Json& v, Wire type) {
  switch (type) {
    case Wire::kText: return v.is_string();
    case Wire::kNumber: return v.is_number() && std::isfinite(v.get<double>());
    case Wire::kBoolean: return v.is_boolean();
  }
  return false;
}

// Copies a member when it has its type (JSON null counts as unset).
void copy_typed(const Json& from, Json& to, const char* from_key, const char* to_key, Wire type) {
  // The separate to_key lets a field be renamed on the wire. For example, rawInputU is sent as
  // rawValue.
  if (const Json* v = member(from, from_key); v != nullptr && has_type(*v, type)) to[to_key] = *v;
}

void copy_typed(const Json& from, Json& to, const char* key, Wire type) { copy_typed(from, to, key, key, type); }

// Unlike copy_typed, this does no type check of its own. It takes whatever string_or yields and
// leaves the key out when that text is empty, so no "" is sent.
void copy_if_nonempty_text(const Json& from, Json& to, const char* key) {
  if (std::string text = string_or(from, key); !text.empty()) to[key] = std::move(text);
}

// The target is chosen as follows. For UNCLEAR_CARD with an empty cardId and targetItemId "x",
// both cardId and the explore_card target become "x". For any other action with cardId "c1" and
// targetItemId "p7", cardId is "c1" and the target is program "p7". With only a cardId, that card
// is sent as an explore_card target.
void wire_negative_feedback(const Json& event, Json& out) {
  copy_typed(event, out, "nodeId", Wire::kText);
  const std::string action = string_or(event, "feedbackAction");
  const std::string card = string_or(event, "cardId");
  const std::string target = string_or(event, "targetItemId");
  const bool unclear = action == "UNCLEAR_CARD";
  const std::string wire_card = unclear && card.empty() ? target : card;
  if (!wire_card.empty()) out["cardId"] = wire_card;
  if (!action.empty()) out["negativeAction"] = action;
  // This branch order makes an unclear card win over a program target. A non-empty targetItemId is
  // sent as a program only when the unclear branch did not apply.
  if (unclear && !wire_card.empty()) {
    out["targetItemType"] = "explore_card";
    out["targetItemId"] = wire_card;
  } else if (!target.empty()) {
    out["targetItemType"] = "program";
    out["targetItemId"] = target;
  } else if (!card.empty()) {
    out["targetItemType"] = "explore_card";
    out["targetItemId"] = card;
  }
}

void wire_quiz_batch(const Json& event, Json& out) {
  copy_typed(event, out, "nodeId", Wire::kText);
  copy_typed(event, out, "sessionId", Wire::kText);
  const std::string scene = string_or(event, "quizScene");
  // When the event has no quizScene, or an empty one, "diagnostic" is sent, so the scene key is
  // always present.
  out["scene"] = scene.empty() ? "diagnostic" : scene;
  Json answers = Json::array();
  for (const auto& a : array_or_empty(event, "quizAnswers")) {
    // A non-object answer is skipped. Inside each answer, non-text option ids are dropped and a
    // missing questionId is sent as "".
    if (!a.is_object()) continue;
    Json selected = Json::array();
    for (const auto& id : array_or_empty(a, "selectedOptionIds")) {
      if (id.is_string()) selected.push_back(id);
    }
    answers.push_back(Json{{"questionId", string_or(a, "questionId")}, {"selectedOptionIds", std::move(selected)}});
  }
  out["answers"] = std::move(answers);
  // The slider value travels under a different name and only when it is a finite number.
  copy_typed(event, out, "graduationFeelSliderU", "graduationConfidenceValue", Wire::kNumber);
}

// An optional number clamped to [lo, hi]; absent, null, wrong-typed or
// non-finite values are none.
std::optional<double> clamped(const Json& obj, std::string_view key, double lo = 0, double hi = 1) {
  // Out-of-range values are pulled to the bounds, not dropped. For example, 1.3 becomes 1 and -0.2
  // becomes 0.
  auto v = optional_number(obj, key);
  if (!v) return std::nullopt;
  return std::clamp(*v, lo, hi);
}

long long count_of(const Json& obj, std::string_view key) {
  auto v = optional_number(obj, key);
  // A negative or absent count reads as 0, so a damaged summary can never lower a max() below
  // zero.
  return v ? std::max<long long>(0, saturated_integer(*v)) : 0;
}

std::optional<bool> flag(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  // Only a real JSON boolean counts. A string "true" or the number 1 gives none, which leaves the
  // local value as it is.
  if (v == nullptr || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

void override_if_unweighted(SignalSlot& slot, const Json& node, std::string_view key, double now) {
  auto value = clamped(node, key);
  // Two conditions must both hold: the backend value must be present and clampable, and the local
  // slot must have weight 0. A slot with local weight keeps its value even when the backend
  // disagrees.
  if (value && slot.w == 0) slot = learner::override_slot(slot, *value, now);
}

void merge_node(NodeState& n, const Json& m, double now) {
  // isMuted replaces the local manual mute in either direction, unlike campWantedVoted below,
  // which can only be set.
  if (auto muted = flag(m, "isMuted")) n.manualMuted = *muted;
  // Backend values only fill slots the learner has no local evidence in.
  override_if_unweighted(n.exposure, m, "exposureValue", now);
  override_if_unweighted(n.confidence, m, "subjectiveConfidence", now);
  override_if_unweighted(n.desire, m, "desireValue", now);
  override_if_unweighted(n.belief, m, "beliefValue", now);
  // A missing or empty tag keeps the local activeBeliefTag.
  if (auto tag = optional_string(object_or_empty(m, "dominantBelief"), "tag"); tag && !tag->empty()) {
    n.activeBeliefTag = *tag;
  }
  // Scores that are present replace the local ones outright after clamping to [0, 1]. Absent
  // scores leave the local values untouched.
  if (auto v = clamped(m, "judgmentScore")) n.judgmentScore = *v;
  if (auto v = clamped(m, "baselineJudgmentScore")) n.baselineJudgmentScore = *v;
  if (auto v = clamped(m, "performanceScore")) n.performanceScore = *v;
  const Json& evidence = object_or_empty(m, "evidenceSummary");
  // Counts take the larger of the local and backend values, so syncing can raise them but never
  // lower them.
  n.quizCount = std::max(n.quizCount, count_of(evidence, "quizCount"));
  const long long wins = count_of(evidence, "battleWinCount");
  // Each count is at most 2^53, so the sum cannot overflow.
  const long long actions = count_of(evidence, "microPracticeCount") + count_of(evidence, "campRevisedV2Count") + wins;
  // Battle wins count both as action evidence and as reality wins. For example, micro 2, camp 1
  // and wins 3 give 6 actions and 3 reality wins.
  n.actionEvidenceCount = std::max(n.actionEvidenceCount, actions);
  n.realityWinsCount = std::max(n.realityWinsCount, wins);
  // This flag is only ever set to true here, never cleared, whatever the backend sends.
  if (flag(m, "userVotedWantCamp").value_or(false)) n.campWantedVoted = true;
}

// Non-text entries are dropped. Order and duplicates are kept as given.
std::vector<std::string> role_list(const Json& list) {
  std::vector<std::string> out;
  for (const auto& v : list) {
    if (v.is_string()) out.push_back(v.get<std::string>());
  }
  return out;
}

// Existing entries keep their order and new roles are appended. A role repeated within `from` is
// added only once.
void append_unique(std::vector<std::string>& to, const std::vector<std::string>& from) {
  for (const auto& r : from) {
    if (std::find(to.begin(), to.end(), r) == to.end()) to.push_back(r);
  }
}

}  // namespace

// Always emits operationId, eventKind and clientOffsetMs. The remaining fields depend on
// eventKind, and an unknown kind carries only a non-empty cardId and nodeId.
Json wire_event(const Json& event, double send_time) {
  Json out = Json::object();
  out["operationId"] = operation_id(event);
  const std::string kind = string_or(event, "eventKind");
  out["eventKind"] = kind;
  const auto created = event_time(event);
  // The offset is the age of the event at send time, rounded and never negative. For example,
  // createdAt 1000 sent at 4500.4 gives 3500. A createdAt later than send_time gives 0, and a
  // missing createdAt gives 0 as well.
  out["clientOffsetMs"] = created ? js_number(std::max(0.0, std::round(send_time - *created))) : Json(0);

  if (kind == "explore_card") {
    copy_typed(event, out, "cardId", Wire::kText);
    copy_typed(event, out, "nodeId", Wire::kText);
    copy_typed(event, out, "rawInputU", "rawValue", Wire::kNumber);
    copy_typed(event, out, "duelPresentedSlot", Wire::kText);
    copy_typed(event, out, "activeDwellMs", Wire::kNumber);
    copy_typed(event, out, "wallDwellMs", Wire::kNumber);
    copy_typed(event, out, "idleTailExceeded15s", Wire::kBoolean);
    copy_typed(event, out, "afkCount", Wire::kNumber);
    copy_typed(event, out, "postAfkMs", Wire::kNumber);
  } else if (kind == "quiz_batch") {
    wire_quiz_batch(event, out);
  } else if (kind == "negative_feedback") {
    wire_negative_feedback(event, out);
  } else if (kind == "user_override") {
    copy_typed(event, out, "nodeId", Wire::kText);
    copy_typed(event, out, "overrideSlot", Wire::kText);
    copy_typed(event, out, "overrideValue", Wire::kNumber);
    copy_typed(event, out, "styleDimensionId", Wire::kText);
  } else {
    copy_if_nonempty_text(event, out, "cardId");
    copy_if_nonempty_text(event, out, "nodeId");
  }
  return out;
}

std::vector<Batch> plan_flush(const std::vector<Json>& queue, std::string_view active_track_id,
                              bool with_kernel_patch, std::size_t max_events) {
  // A max_events of 0 is raised to 1. Otherwise `start` would never advance and the batching loop
  // below would not end.
  max_events = std::max<std::size_t>(1, max_events);
  struct Entry {
    double at;
    std::string id;
  };
  std::vector<std::string> track_order;
  std::unordered_map<std::string, std::vector<Entry>> by_track;
  std::unordered_set<std::string> seen;
  for (const auto& event : queue) {
    std::string id = operation_id(event);
    // Events with an empty id are skipped, and so are later events that repeat an id already seen.
    // Only the first occurrence of each id is planned.
    if (id.empty() || !seen.insert(id).second) continue;
    std::string track = string_or(event, "trackId");
    // The unordered_map keeps no order, so track_order records each track at its first appearance.
    auto [it, fresh] = by_track.try_emplace(track);
    if (fresh) track_order.push_back(track);
    // An event without a createdAt time sorts as 0, which puts it ahead of all timed events of its
    // track.
    it->second.push_back({event_time(event).value_or(0), std::move(id)});
  }
  const std::string active(active_track_id);
  if (with_kernel_patch && by_track.count(active) == 0) {
    // The operator[] call creates an empty entry list for the active track, so the loop below
    // still emits one batch to carry the kernel patch.
    track_order.push_back(active);
    by_track[active];
  }

  std::vector<Batch> out;
  for (const auto& track : track_order) {
    auto& entries = by_track[track];
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.at != b.at ? a.at < b.at : a.id < b.id; });
    const bool patch_here = with_kernel_patch && track == active;
    std::size_t start = 0;
    // The do-while emits at least one batch per track, even for an empty list. For example, 1200
    // events with max 500 give batches of 500, 500 and 200, and only the first carries the patch.
    do {
      Batch batch{track, {}, patch_here && start == 0};
      const std::size_t end = std::min(entries.size(), start + max_events);
      for (std::size_t i = start; i < end; ++i) batch.operationIds.push_back(std::move(entries[i].id));
      out.push_back(std::move(batch));
      start = end;
    } while (start < entries.size());
  }
  return out;
}

Json batch_body(const std::vector<Json>& queue, const Batch& batch, std::string_view locale,
                const Json* kernel_patch, double send_time) {
  // Each id is mapped to its position in the batch, so events go out in batch order whatever their
  // order in the queue. The string_view keys point into batch.operationIds, which outlives this
  // map.
  std::unordered_map<std::string_view, std::size_t> wanted;
  wanted.reserve(batch.operationIds.size());
  for (std::size_t i = 0; i < batch.operationIds.size(); ++i) wanted.emplace(batch.operationIds[i], i);
  std::vector<const Json*> events(batch.operationIds.size(), nullptr);
  for (const auto& event : queue) {
    const std::string id = operation_id(event);
    auto it = wanted.find(id);
    // The first queue event with a wanted id wins. A later duplicate of that id is ignored.
    if (it != wanted.end() && events[it->second] == nullptr) events[it->second] = &event;
  }

  Json body = Json::object();
  body["trackId"] = batch.trackId;
  body["locale"] = std::string(locale);
  if (batch.carriesKernelPatch && kernel_patch != nullptr && kernel_patch->is_object()) {
    Json patch = Json::object();
    // Only these three keys reach the patch, and null values are left out. The patch is sent only
    // on the batch flagged for it.
    for (const char* key : {"activeRoles", "mutedRoles", "primaryFocusTrackId"}) {
      if (const Json* v = member(*kernel_patch, key); v != nullptr && !v->is_null()) patch[key] = *v;
    }
    body["personKernelPatch"] = std::move(patch);
  }
  Json wire = Json::array();
  for (const Json* event : events) {
    // Ids whose event has left the queue since planning stay nullptr and are skipped.
    if (event != nullptr) wire.push_back(wire_event(*event, send_time));
  }
  body["events"] = std::move(wire);
  return body;
}

std::unordered_set<std::string> accepted_ids(const std::vector<std::string>& sent, const Json& response) {
  std::unordered_set<std::string> out;
  const Json* listed = member(response, "acceptedOperationIds");
  // A response without an array of accepted ids counts every sent id as accepted. An empty array,
  // on the other hand, accepts nothing, so all sent events stay queued.
  if (listed == nullptr || !listed->is_array()) {
    out.insert(sent.begin(), sent.end());
    return out;
  }
  const std::unordered_set<std::string> sent_set(sent.begin(), sent.end());
  for (const auto& id : *listed) {
    if (!id.is_string()) continue;
    std::string trimmed = trim_text(id.get_ref<const std::string&>());
    // Listed ids are trimmed to match operation_id. Ids that were not sent in this batch are
    // ignored.
    if (sent_set.count(trimmed) != 0) out.insert(std::move(trimmed));
  }
  return out;
}

std::vector<Json> without_operations(const std::vector<Json>& queue, const std::unordered_set<std::string>& ids) {
  std::vector<Json> out;
  out.reserve(queue.size());
  for (const auto& event : queue) {
    const std::string id = operation_id(event);
    // An event without an operation id can never be acknowledged (nor was it
    // applied locally): it is dropped rather than retried forever.
    if (id.empty() || ids.count(id) != 0) continue;
    out.push_back(event);
  }
  return out;
}

void apply_server_map(TrackState& track, const Json& map, double now,
                      const std::function<bool(std::string_view)>& known_node) {
  for (const auto& m : array_or_empty(map, "nodes")) {
    const std::string id = string_or(m, "id");
    // Nodes without an id, non-object nodes and ids rejected by known_node are skipped. When
    // known_node is empty, every id passes.
    if (!m.is_object() || id.empty() || (known_node && !known_node(id))) continue;
    merge_node(track.node(id), m, now);
  }
  for (const auto& s : array_or_empty(map, "styles")) {
    const std::string id = string_or(s, "id");
    auto value = clamped(s, "value");
    if (id.empty() || !value) continue;
    SignalSlot* local = track.styleStates.find(id);
    // A style with local weight is kept. Otherwise the backend value is written, starting from the
    // existing slot or from a default SignalSlot when the id is new.
    if (local != nullptr && local->w != 0) continue;
    track.styleStates.set(id, learner::override_slot(local != nullptr ? *local : SignalSlot{}, *value, now));
  }
  // The swipe total only rises, like the node counts.
  track.totalValidSwipes = std::max(track.totalValidSwipes, count_of(object_or_empty(map, "summary"), "totalSwipes"));
}

const Json* backend_kernel(const Json* map, const Json* tracks_list) {
  for (const Json* source : {map, tracks_list}) {
    if (source == nullptr) continue;
    // The map's kernel is preferred over the tracks list's. The returned pointer refers into the
    // caller's JSON and is valid only while that JSON lives.
    if (const Json* k = member(*source, "personKernel"); k != nullptr && k->is_object()) return k;
  }
  return nullptr;
}

PersonKernel merge_kernel(const PersonKernel& local, const Json& backend, std::string_view locked_track_id,
                          std::string_view active_track_id) {
  PersonKernel out = local;
  std::vector<std::string> backend_roles;
  if (const Json* roles = member(backend, "activeRoles"); roles != nullptr && roles->is_array()) {
    backend_roles = role_list(*roles);
  }
  // Muted roles are replaced by the backend list when it is an array. Style priors are set key by
  // key after clamping, and local keys the backend lacks are kept.
  if (const Json* muted = member(backend, "mutedRoles"); muted != nullptr && muted->is_array()) {
    out.mutedRoles = role_list(*muted);
  }
  const Json& priors = object_or_empty(backend, "workBusinessStylePriors");
  for (auto it = priors.begin(); it != priors.end(); ++it) {
    if (auto v = clamped(priors, it.key())) out.workBusinessStylePriors.set(it.key(), *v);
  }

  // Local roles come first and backend roles are appended, with "universal" dropped whenever any
  // other role remains. For example, local ["universal"] with backend ["manager"] gives
  // ["manager"] and rolesConfirmed true. If both lists hold only "universal", activeRoles stays
  // ["universal"] and confirmation stays local.
  std::vector<std::string> roles = local.activeRoles;
  append_unique(roles, backend_roles);
  std::vector<std::string> working;
  for (const auto& r : roles) {
    if (r != "universal") working.push_back(r);
  }
  out.rolesConfirmed = local.rolesConfirmed || !working.empty();
  out.activeRoles = working.empty() ? roles : working;

  std::string focus;
  // The focus is chosen in this priority: locked track, non-empty backend focus, local focus, and
  // finally the active track.
  if (!locked_track_id.empty()) {
    focus = locked_track_id;
  } else if (auto backend_focus = optional_string(backend, "primaryFocusTrackId"); backend_focus && !backend_focus->empty()) {
    focus = *backend_focus;
  } else if (!local.primaryFocusTrackId.empty()) {
    focus = local.primaryFocusTrackId;
  } else {
    focus = active_track_id;
  }
  out.primaryFocusTrackId = focus;
  return out;
}

}  // namespace studio::sync
