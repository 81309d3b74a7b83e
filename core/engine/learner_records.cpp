/*
 * Converts the learner records (signal slots, review state, negative feedback, surprises, nodes,
 * card contributions, undo entries, tracks and the person kernel) to and from JSON. Each reader
 * fills defaults, clamps or floors numbers, and moves every key it does not know into `extra`.
 * Each writer appends `extra` last, so unknown fields survive a round trip. The evidence ledger
 * holds each event as its compact JSON text, with a flag for whether times arrived in order and a
 * list of dedup ids mirrored by a set. `dump_track_state` streams a track into a string, splicing
 * ledger text in directly and handing the node, contribution and undo records to
 * `write_track_records`.
 */
#include "engine/learner_records.h"

#include "api/json_writer.h"
#include "engine/iso_time.h"
#include "engine/track_record_texts.h"

#include <algorithm>
#include <cmath>

namespace studio {
namespace {

// Keys that the node reader handles itself; every other key of a stored node goes to `extra`. Each
// key written by `to_json(NodeState)` must appear here, or it would also land in `extra` and
// `append_extra` would overwrite the fresh value with the stale one.
constexpr std::string_view kNodeKeys[] = {
    "nodeId", "exposure", "confidence", "desire", "belief", "style", "activeBeliefTag",
    "beliefTagStats", "mu", "phi", "sigma", "quizCount", "judgmentScore",
    "baselineJudgmentScore", "performanceScore", "actionEvidenceCount", "realityWinsCount",
    "trapTagCounts", "omissionTagCounts", "recentSurprises", "fsrs", "negativeFeedback",
    "manualMuted", "manualUnmuted", "lastRecalibratedAt", "lastInterventionAt", "campWantedVoted"};

// The same list for a track, including the ledger keys, so a track written without its ledger does
// not keep an old ledger in `extra`.
constexpr std::string_view kTrackKeys[] = {
    "trackId", "nodeStates", "styleStates", "activeCardContributions", "seenCardIds",
    "blockedCardIds", "dislikedProgramUntil", "answeredQuestionIds", "totalValidSwipes",
    "currentActIndex", "actCompletedCount", "lastBinarySide", "sameSideRunLength",
    "fastSameSideRunLength", "lastDuelSlot", "duelSameSlotRunLength", "undoStack", "snapshots",
    "eventLedger", "dedupOperationIds", "maxEventAtMs"};

// The same list for the person kernel.
constexpr std::string_view kKernelKeys[] = {"activeRoles", "mutedRoles", "primaryFocusTrackId",
                                            "rolesConfirmed", "workBusinessStylePriors"};

// Returns the members of `j` whose key is not in `known`, with a linear search per key; a
// non-object input gives an empty object.
template <size_t N>
Json unknown_keys(const Json& j, const std::string_view (&known)[N]) {
  Json extra = Json::object();
  if (!j.is_object()) return extra;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) {
      extra[it.key()] = it.value();
    }
  }
  return extra;
}

// Runs after the known fields are written, so an `extra` key with the same name replaces the
// written value; a non-object `extra` adds nothing.
void append_extra(Json& out, const Json& extra) {
  if (!extra.is_object()) return;
  for (auto it = extra.begin(); it != extra.end(); ++it) out[it.key()] = it.value();
}

// An absent optional is written as JSON null, which the readers take back as absent.
Json optional_text(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
Json optional_num(const std::optional<double>& v) { return v ? js_number(*v) : Json(nullptr); }

std::optional<std::string> text_or_null(const Json& j, std::string_view key) {
  return optional_string(j, key);
}

// Saturates to an integer and then floors at 0, so a stored negative count reads as 0.
long long count_or(const Json& j, std::string_view key, long long fallback) {
  return std::max<long long>(0, saturated_integer(number_or(j, key, static_cast<double>(fallback))));
}

std::vector<std::string> text_list(const Json& j, std::string_view key) {
  std::vector<std::string> out;
  for (const auto& v : array_or_empty(j, key)) {
    if (v.is_string()) out.push_back(v.get<std::string>());
  }
  return out;
}

Json text_list_json(const std::vector<std::string>& v) {
  Json out = Json::array();
  for (const auto& s : v) out.push_back(s);
  return out;
}

// Builds an ordered map from the object at `key`, in the order the JSON object iterates; entries
// for which `read` gives nullopt are dropped.
template <class V, class F>
OrderedMap<V> map_from(const Json& j, std::string_view key, F read) {
  OrderedMap<V> out;
  const Json& obj = object_or_empty(j, key);
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (auto v = read(it.value())) out.set(it.key(), *v);
  }
  return out;
}

// Gives nullopt for non-numbers and for NaN or infinity, so such map entries are dropped rather
// than stored.
std::optional<double> finite(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

Json slot_map_json(const OrderedMap<SignalSlot>& m) {
  Json out = Json::object();
  for (const auto& [k, v] : m) out[k] = to_json(v);
  return out;
}

Json count_map_json(const OrderedMap<long long>& m) {
  Json out = Json::object();
  for (const auto& [k, v] : m) out[k] = v;
  return out;
}

OrderedMap<SignalSlot> slot_map_from(const Json& j, std::string_view key) {
  return map_from<SignalSlot>(j, key, [](const Json& v) -> std::optional<SignalSlot> {
    if (!v.is_object()) return std::nullopt;
    return slot_from_json(v);
  });
}

// Count maps drop non-finite entries and floor negative counts at 0.
OrderedMap<long long> count_map_from(const Json& j, std::string_view key) {
  return map_from<long long>(j, key, [](const Json& v) -> std::optional<long long> {
    auto d = finite(v);
    if (!d) return std::nullopt;
    return std::max<long long>(0, saturated_integer(*d));
  });
}

}  // namespace

// Non-finite values are written as 0. Integral values below 2^53 in magnitude, where every integer
// is exact in a double, are written as integers: 86400000.0 dumps as 86400000, while 1.5 stays a
// double.
Json js_number(double v) {
  if (!std::isfinite(v)) return Json(0);
  if (std::floor(v) == v && std::fabs(v) < 9007199254740992.0) {
    return Json(static_cast<long long>(v));
  }
  return Json(v);
}

// A missing key and a non-finite value both read as absent.
std::optional<double> optional_number(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  if (v == nullptr) return std::nullopt;
  return finite(*v);
}

// Only a text `createdAt` is parsed; any other type gives nullopt.
std::optional<double> event_time(const Json& event) {
  const Json* at = member(event, "createdAt");
  if (!is_text(at)) return std::nullopt;
  return parse_iso_ms(at->get_ref<const std::string&>());
}

// --- SignalSlot -----------------------------------------------------------

Json to_json(const SignalSlot& slot) {
  Json out = Json::object();
  out["s"] = js_number(slot.s);
  out["w"] = js_number(slot.w);
  out["updatedAt"] = js_number(slot.updatedAt);
  return out;
}

// Missing fields read as 0, and each field is floored at 0.
SignalSlot slot_from_json(const Json& j) {
  SignalSlot slot;
  slot.s = std::max(0.0, number_or(j, "s", 0));
  slot.w = std::max(0.0, number_or(j, "w", 0));
  slot.updatedAt = std::max(0.0, number_or(j, "updatedAt", 0));
  return slot;
}

// --- FsrsState, NegativeFeedbackState, Surprise, BeliefObservation ---------------

Json to_json(const FsrsState& f) {
  // Review times that were never set are written as null.
  return Json{{"d", js_number(f.d)},
              {"s", js_number(f.s)},
              {"lastReviewAt", optional_num(f.lastReviewAt)},
              {"anchorReviewAt", optional_num(f.anchorReviewAt)}};
}

// Difficulty defaults to 5 and is not clamped here; stability is floored at 0.
FsrsState fsrs_from_json(const Json& j) {
  FsrsState f;
  f.d = number_or(j, "d", 5);
  f.s = std::max(0.0, number_or(j, "s", 0));
  f.lastReviewAt = optional_number(j, "lastReviewAt");
  f.anchorReviewAt = optional_number(j, "anchorReviewAt");
  return f;
}

Json to_json(const NegativeFeedbackState& nf) {
  return Json{{"status", nf.status},
              {"showLessCount", nf.showLessCount},
              {"lastTriggeredAt", js_number(nf.lastTriggeredAt)}};
}

// A missing status reads as "normal"; the show-less count is floored at 0.
NegativeFeedbackState negative_feedback_from_json(const Json& j) {
  NegativeFeedbackState nf;
  nf.status = string_or(j, "status", "normal");
  nf.showLessCount = count_or(j, "showLessCount", 0);
  nf.lastTriggeredAt = number_or(j, "lastTriggeredAt", 0);
  return nf;
}

Json to_json(const Surprise& s) {
  return Json{{"w", js_number(s.w)}, {"delta", js_number(s.delta)}, {"e", js_number(s.e)}};
}

// A surprise without a weight counts with weight 1.
Surprise surprise_from_json(const Json& j) { return {number_or(j, "w", 1), number_or(j, "delta", 0), number_or(j, "e", 0)}; }

Json to_json(const BeliefObservation& b) { return Json{{"tag", b.tag}, {"value", js_number(b.value)}}; }

// An observation needs a tag; without one the whole observation is absent. The value is clamped to
// [0, 1].
std::optional<BeliefObservation> belief_observation_from_json(const Json& j) {
  auto tag = optional_string(j, "tag");
  if (!tag) return std::nullopt;
  return BeliefObservation{*tag, std::clamp(number_or(j, "value", 0), 0.0, 1.0)};
}

// --- NodeState ------------------------------------------------------------

SignalSlot& NodeState::slot(SlotKind kind) {
  // Style, and any value outside the listed enumerators, falls through to the style slot.
  switch (kind) {
    case SlotKind::Exposure:
      return exposure;
    case SlotKind::Confidence:
      return confidence;
    case SlotKind::Desire:
      return desire;
    case SlotKind::Belief:
      return belief;
    case SlotKind::Style:
      break;
  }
  return style;
}

// The const overload shares the non-const switch, so both map kinds to slots the same way.
const SignalSlot& NodeState::slot(SlotKind kind) const { return const_cast<NodeState*>(this)->slot(kind); }

// Returns null when the signal type maps to no slot kind.
SignalSlot* NodeState::slot(const SignalType& type) {
  auto kind = type.slot();
  return kind ? &slot(*kind) : nullptr;
}

Json to_json(const NodeState& n) {
  Json out = Json::object();
  out["nodeId"] = n.nodeId;
  out["exposure"] = to_json(n.exposure);
  out["confidence"] = to_json(n.confidence);
  out["desire"] = to_json(n.desire);
  out["belief"] = to_json(n.belief);
  out["style"] = to_json(n.style);
  out["activeBeliefTag"] = optional_text(n.activeBeliefTag);
  out["beliefTagStats"] = slot_map_json(n.beliefTagStats);
  out["mu"] = js_number(n.mu);
  out["phi"] = js_number(n.phi);
  out["sigma"] = js_number(n.sigma);
  out["quizCount"] = n.quizCount;
  out["judgmentScore"] = optional_num(n.judgmentScore);
  out["baselineJudgmentScore"] = optional_num(n.baselineJudgmentScore);
  out["performanceScore"] = optional_num(n.performanceScore);
  out["actionEvidenceCount"] = n.actionEvidenceCount;
  out["realityWinsCount"] = n.realityWinsCount;
  out["trapTagCounts"] = count_map_json(n.trapTagCounts);
  out["omissionTagCounts"] = count_map_json(n.omissionTagCounts);
  Json surprises = Json::array();
  for (const auto& s : n.recentSurprises) surprises.push_back(to_json(s));
  out["recentSurprises"] = std::move(surprises);
  out["fsrs"] = to_json(n.fsrs);
  out["negativeFeedback"] = to_json(n.negativeFeedback);
  out["manualMuted"] = n.manualMuted;
  // Written only when set, so "never set" and "false" stay distinct after a round trip.
  if (n.manualUnmuted) out["manualUnmuted"] = *n.manualUnmuted;
  out["lastRecalibratedAt"] = optional_num(n.lastRecalibratedAt);
  out["lastInterventionAt"] = optional_num(n.lastInterventionAt);
  out["campWantedVoted"] = n.campWantedVoted;
  append_extra(out, n.extra);
  return out;
}

// The node id falls back to `node_id` when stored as missing or empty. A slot is replaced only
// when its stored member is an object, so other values keep the default slot.
NodeState node_from_json(const Json& j, std::string_view node_id) {
  NodeState n;
  n.nodeId = string_or(j, "nodeId", node_id);
  if (n.nodeId.empty()) n.nodeId = std::string(node_id);
  for (SlotKind kind : kSlotKinds) {
    const Json* v = member(j, slot_kind_name(kind));
    if (v != nullptr && v->is_object()) n.slot(kind) = slot_from_json(*v);
  }
  n.activeBeliefTag = text_or_null(j, "activeBeliefTag");
  n.beliefTagStats = slot_map_from(j, "beliefTagStats");
  n.mu = number_or(j, "mu", 0);
  // Spreads default to 1.5 (phi) and 0.16 (sigma) and are floored at 0.
  n.phi = std::max(0.0, number_or(j, "phi", 1.5));
  n.sigma = std::max(0.0, number_or(j, "sigma", 0.16));
  n.quizCount = count_or(j, "quizCount", 0);
  n.judgmentScore = optional_number(j, "judgmentScore");
  n.baselineJudgmentScore = optional_number(j, "baselineJudgmentScore");
  n.performanceScore = optional_number(j, "performanceScore");
  n.actionEvidenceCount = count_or(j, "actionEvidenceCount", 0);
  n.realityWinsCount = count_or(j, "realityWinsCount", 0);
  n.trapTagCounts = count_map_from(j, "trapTagCounts");
  n.omissionTagCounts = count_map_from(j, "omissionTagCounts");
  for (const auto& s : array_or_empty(j, "recentSurprises")) {
    if (s.is_object()) n.recentSurprises.push_back(surprise_from_json(s));
  }
  // Keeps only the latest three surprises, so a stored list of five leaves its last three.
  if (n.recentSurprises.size() > 3) {
    n.recentSurprises.erase(n.recentSurprises.begin(), n.recentSurprises.end() - 3);
  }
  n.fsrs = fsrs_from_json(object_or_empty(j, "fsrs"));
  n.negativeFeedback = negative_feedback_from_json(object_or_empty(j, "negativeFeedback"));
  n.manualMuted = bool_or(j, "manualMuted", false);
  // Only a boolean sets the optional; any other value leaves it unset.
  if (const Json* v = member(j, "manualUnmuted"); v != nullptr && v->is_boolean()) {
    n.manualUnmuted = v->get<bool>();
  }
  n.lastRecalibratedAt = optional_number(j, "lastRecalibratedAt");
  n.lastInterventionAt = optional_number(j, "lastInterventionAt");
  n.campWantedVoted = bool_or(j, "campWantedVoted", false);
  // Collected last from the raw input, independent of the fields read above.
  n.extra = unknown_keys(j, kNodeKeys);
  return n;
}

// --- CardContribution -------------------------------------------------------

Json to_json(const CardContribution& c) {
  Json out = Json::object();
  out["operationId"] = c.operationId;
  out["cardId"] = c.cardId;
  out["nodeId"] = c.nodeId;
  // The signal type is stored by its name and parsed back with `SignalType::parse`.
  out["signalType"] = std::string(c.signalType.name());
  out["styleDimensionId"] = optional_text(c.styleDimensionId);
  out["canonicalValue"] = js_number(c.canonicalValue);
  out["appliedNodeWeight"] = js_number(c.appliedNodeWeight);
  out["appliedStyleWeight"] = js_number(c.appliedStyleWeight);
  out["appliedBeliefWeight"] = js_number(c.appliedBeliefWeight);
  out["appliedAtMs"] = js_number(c.appliedAtMs);
  out["beliefObs"] = c.beliefObs ? to_json(*c.beliefObs) : Json(nullptr);
  out["wasZeroWeight"] = c.wasZeroWeight;
  return out;
}

// The canonical value is clamped to [0, 1] and each applied weight floored at 0; the belief
// observation is absent unless its stored object carries a tag.
CardContribution contribution_from_json(const Json& j) {
  CardContribution c;
  c.operationId = string_or(j, "operationId");
  c.cardId = string_or(j, "cardId");
  c.nodeId = string_or(j, "nodeId");
  c.signalType = SignalType::parse(string_or(j, "signalType"));
  c.styleDimensionId = text_or_null(j, "styleDimensionId");
  c.canonicalValue = std::clamp(number_or(j, "canonicalValue", 0), 0.0, 1.0);
  c.appliedNodeWeight = std::max(0.0, number_or(j, "appliedNodeWeight", 0));
  c.appliedStyleWeight = std::max(0.0, number_or(j, "appliedStyleWeight", 0));
  c.appliedBeliefWeight = std::max(0.0, number_or(j, "appliedBeliefWeight", 0));
  c.appliedAtMs = number_or(j, "appliedAtMs", 0);
  c.beliefObs = belief_observation_from_json(object_or_empty(j, "beliefObs"));
  c.wasZeroWeight = bool_or(j, "wasZeroWeight", false);
  return c;
}

// --- UndoEntry --------------------------------------------------------------

Json to_json(const UndoEntry& e) {
  Json out = Json::object();
  out["operationId"] = e.operationId;
  out["cardId"] = e.cardId;
  out["nodeId"] = e.nodeId;
  out["styleDimensionId"] = optional_text(e.styleDimensionId);
  // Previous states are written only when captured, so the reader leaves them unset.
  if (e.prevNodeState) out["prevNodeState"] = to_json(*e.prevNodeState);
  if (e.prevStyleSlot) out["prevStyleSlot"] = to_json(*e.prevStyleSlot);
  out["prevLastBinarySide"] = optional_text(e.prevLastBinarySide);
  out["prevSameSideRunLength"] = e.prevSameSideRunLength;
  out["prevFastSameSideRunLength"] = e.prevFastSameSideRunLength;
  out["prevLastDuelSlot"] = optional_text(e.prevLastDuelSlot);
  out["prevDuelSameSlotRunLength"] = e.prevDuelSameSlotRunLength;
  // Written only when true; the reader defaults a missing flag to false, so both read back the
  // same.
  if (e.wasZeroWeight) out["wasZeroWeight"] = true;
  out["createdAtMs"] = js_number(e.createdAtMs);
  return out;
}

UndoEntry undo_entry_from_json(const Json& j) {
  UndoEntry e;
  e.operationId = string_or(j, "operationId");
  e.cardId = string_or(j, "cardId");
  e.nodeId = string_or(j, "nodeId");
  e.styleDimensionId = text_or_null(j, "styleDimensionId");
  if (const Json* prev = member(j, "prevNodeState"); prev != nullptr && prev->is_object()) {
    // The previous node state takes the entry's node id as its fallback id.
    e.prevNodeState = node_from_json(*prev, e.nodeId);
  }
  if (const Json* prev = member(j, "prevStyleSlot"); prev != nullptr && prev->is_object()) {
    e.prevStyleSlot = slot_from_json(*prev);
  }
  e.prevLastBinarySide = text_or_null(j, "prevLastBinarySide");
  e.prevSameSideRunLength = count_or(j, "prevSameSideRunLength", 0);
  e.prevFastSameSideRunLength = count_or(j, "prevFastSameSideRunLength", 0);
  e.prevLastDuelSlot = text_or_null(j, "prevLastDuelSlot");
  e.prevDuelSameSlotRunLength = count_or(j, "prevDuelSameSlotRunLength", 0);
  e.wasZeroWeight = bool_or(j, "wasZeroWeight", false);
  e.createdAtMs = number_or(j, "createdAtMs", 0);
  return e;
}

// --- EvidenceLedger -----------------------------------------------------------

LedgerEvent LedgerEvent::from_json(const Json& event, std::string operation_id, double at_ms) {
  // Stores the event as compact text; invalid UTF-8 is replaced rather than raising an error
  // during the dump.
  return {event.dump(-1, ' ', false, Json::error_handler_t::replace), std::move(operation_id), at_ms};
}

// Reparses the stored text; text that fails to parse yields an empty object.
Json LedgerEvent::json() const {
  auto parsed = parse_json(text);
  return parsed ? std::move(*parsed) : Json::object();
}

void EvidenceLedger::append(LedgerEvent e) {
  // Once any event is older than the one before it, the ledger counts as unordered until `clear`.
  if (!events_.empty() && e.atMs < events_.back().atMs) ordered_ = false;
  events_.push_back(std::move(e));
}

void EvidenceLedger::add_dedup_id(const std::string& id) {
  // The set rejects duplicates, so the list keeps each id once, in first-insertion order.
  if (dedup_index_.insert(id).second) dedup_.push_back(id);
}

// Removes only the latest event with this operation id, searching from the back, and that id's
// dedup entry; the order flag is left unchanged.
void EvidenceLedger::remove_operation(const std::string& id) {
  for (size_t i = events_.size(); i-- > 0;) {
    if (events_[i].operationId == id) {
      events_.erase(events_.begin() + static_cast<long>(i));
      break;
    }
  }
  if (dedup_index_.erase(id) > 0) {
    for (size_t i = dedup_.size(); i-- > 0;) {
      if (dedup_[i] == id) {
        dedup_.erase(dedup_.begin() + static_cast<long>(i));
        break;
      }
    }
  }
}

// With ordered times the last event is the latest; otherwise all events are scanned from 0, so an
// empty ledger or one with only negative times gives 0.
double EvidenceLedger::latest_time() const {
  if (events_.empty()) return 0;
  if (ordered_) return events_.back().atMs;
  double latest = 0;
  for (const auto& e : events_) latest = std::max(latest, e.atMs);
  return latest;
}

void EvidenceLedger::clear() {
  events_.clear();
  dedup_.clear();
  dedup_index_.clear();
  ordered_ = true;
}

// Moves the events out, then `clear` resets the dedup ids and the order flag for the emptied
// ledger.
std::vector<LedgerEvent> EvidenceLedger::take_events() {
  std::vector<LedgerEvent> out = std::move(events_);
  clear();
  return out;
}

// --- TrackState ---------------------------------------------------------------

NodeState& TrackState::node(std::string_view node_id) {
  NodeState* existing = nodeStates.find(node_id);
  if (existing != nullptr) return *existing;
  NodeState fresh;
  fresh.nodeId = std::string(node_id);
  return nodeStates.get_or_insert(node_id, std::move(fresh));
}

namespace {

// The stored fields of a track up to its ledger, in their stored order. With
// `records` false the three per-record collections (nodes, card
// contributions, undo entries) are left as null placeholders for a writer
// that fills them in from its memo.
void track_fields_before_ledger(const TrackState& t, Json& out, bool records = true) {
  out["trackId"] = t.trackId;
  Json nodes = Json::object();
  if (records) {
    for (const auto& [id, n] : t.nodeStates) nodes[id] = to_json(n);
  }
  // With `records` false the key is still written as null, so it keeps its place in the key order
  // for `dump_track_state`.
  out["nodeStates"] = records ? std::move(nodes) : Json(nullptr);
  out["styleStates"] = slot_map_json(t.styleStates);
  Json contributions = Json::object();
  if (records) {
    for (const auto& [id, c] : t.activeCardContributions) contributions[id] = to_json(c);
  }
  out["activeCardContributions"] = records ? std::move(contributions) : Json(nullptr);
  out["seenCardIds"] = text_list_json(t.seenCardIds);
  out["blockedCardIds"] = text_list_json(t.blockedCardIds);
  Json disliked = Json::object();
  for (const auto& [id, until] : t.dislikedProgramUntil) disliked[id] = js_number(until);
  out["dislikedProgramUntil"] = std::move(disliked);
  out["answeredQuestionIds"] = text_list_json(t.answeredQuestionIds);
  out["totalValidSwipes"] = t.totalValidSwipes;
  out["currentActIndex"] = t.currentActIndex;
  out["actCompletedCount"] = t.actCompletedCount;
  out["lastBinarySide"] = optional_text(t.lastBinarySide);
  out["sameSideRunLength"] = t.sameSideRunLength;
  out["fastSameSideRunLength"] = t.fastSameSideRunLength;
  out["lastDuelSlot"] = optional_text(t.lastDuelSlot);
  out["duelSameSlotRunLength"] = t.duelSameSlotRunLength;
  Json undo = Json::array();
  if (records) {
    for (const auto& e : t.undoStack) undo.push_back(to_json(e));
  }
  out["undoStack"] = records ? std::move(undo) : Json(nullptr);
  Json snaps = Json::array();
  // Snapshots are copied as raw JSON objects without interpretation.
  for (const auto& s : t.snapshots) snaps.push_back(s);
  out["snapshots"] = std::move(snaps);
}

}  // namespace

// Without the ledger option, `eventLedger` and `dedupOperationIds` are left out entirely;
// `maxEventAtMs` and `extra` follow in both cases.
Json to_json(const TrackState& t, TrackJsonOptions options) {
  Json out = Json::object();
  track_fields_before_ledger(t, out);
  if (options.include_ledger) {
    Json ledger = Json::array();
    for (const auto& e : t.ledger.events()) ledger.push_back(e.json());
    out["eventLedger"] = std::move(ledger);
    out["dedupOperationIds"] = text_list_json(t.ledger.dedup_ids());
  }
  out["maxEventAtMs"] = js_number(t.maxEventAtMs);
  append_extra(out, t.extra);
  return out;
}

// Starts at 4096 bytes for the fixed fields, then adds each event's text plus a separator and each
// id plus two quotes and a comma; id "op1" counts 6.
std::size_t serialized_size_hint(const TrackState& t) {
  std::size_t bytes = 4096;
  for (const auto& e : t.ledger.events()) bytes += e.text.size() + 1;
  for (const auto& id : t.ledger.dedup_ids()) bytes += id.size() + 3;
  return bytes;
}

// Produces the same keys in the same order as `to_json` with the ledger included, but writes
// ledger events from their stored text instead of reparsing them.
void dump_track_state(const TrackState& t, std::string& out) {
  constexpr auto kReplace = Json::error_handler_t::replace;
  Json head = Json::object();
  track_fields_before_ledger(t, head, /*records=*/false);
  out += '{';
  bool first = true;
  for (auto it = head.begin(); it != head.end(); ++it) {
    if (!first) out += ',';
    first = false;
    out += Json(it.key()).dump(-1, ' ', false, kReplace);
    out += ':';
    // The three record keys are always null in `head` because records are off; they are the only
    // ones handed to `write_track_records`.
    if (it.value().is_null() &&
        (it.key() == "nodeStates" || it.key() == "activeCardContributions" || it.key() == "undoStack")) {
      write_track_records(t, it.key(), out);
    } else {
      out += it.value().dump(-1, ' ', false, kReplace);
    }
  }
  // Called with the track id once the head, including its records, has been written.
  forget_unwritten_track_records(t.trackId);
  out += ",\"eventLedger\":[";
  bool first_event = true;
  for (const auto& e : t.ledger.events()) {
    if (!first_event) out += ',';
    first_event = false;
    // Each event's text is already compact JSON from `LedgerEvent::from_json`, so it is appended
    // verbatim.
    out += e.text;
  }
  out += "],\"dedupOperationIds\":";
  // Written directly: a long ledger has as many ids as events.
  JsonWriter ids(t.ledger.dedup_ids().size() * 24);
  ids.begin_array();
  for (const auto& id : t.ledger.dedup_ids()) ids.string(id);
  ids.end_array();
  out += ids.take();
  // The tail always holds `maxEventAtMs`, so it is never empty and the comma before it never
  // dangles.
  Json tail = Json::object();
  tail["maxEventAtMs"] = js_number(t.maxEventAtMs);
  append_extra(tail, t.extra);
  std::string tail_text = tail.dump(-1, ' ', false, kReplace);
  out += ',';
  // Dropping the tail's opening brace lets its members continue the outer object and its closing
  // brace close it: `{"maxEventAtMs":5}` appends `,"maxEventAtMs":5}`.
  out.append(tail_text, 1, std::string::npos);  // drop the opening brace
}

// The track id falls back to `track_id` when stored as missing or empty, and non-object nodes are
// skipped.
TrackState track_from_json(const Json& j, std::string_view track_id) {
  TrackState t;
  t.trackId = string_or(j, "trackId", track_id);
  if (t.trackId.empty()) t.trackId = std::string(track_id);
  const Json& nodes = object_or_empty(j, "nodeStates");
  for (auto it = nodes.begin(); it != nodes.end(); ++it) {
    if (it.value().is_object()) t.nodeStates.set(it.key(), node_from_json(it.value(), it.key()));
  }
  t.styleStates = slot_map_from(j, "styleStates");
  const Json& contributions = object_or_empty(j, "activeCardContributions");
  for (auto it = contributions.begin(); it != contributions.end(); ++it) {
    if (!it.value().is_object()) continue;
    CardContribution c = contribution_from_json(it.value());
    // A contribution without a card id takes its map key as the card id.
    if (c.cardId.empty()) c.cardId = it.key();
    t.activeCardContributions.set(it.key(), std::move(c));
  }
  t.seenCardIds = text_list(j, "seenCardIds");
  t.blockedCardIds = text_list(j, "blockedCardIds");
  // Programmes whose hidden-until time is not a finite number are dropped.
  t.dislikedProgramUntil = map_from<double>(j, "dislikedProgramUntil", finite);
  t.answeredQuestionIds = text_list(j, "answeredQuestionIds");
  t.totalValidSwipes = count_or(j, "totalValidSwipes", 0);
  t.currentActIndex = count_or(j, "currentActIndex", 0);
  t.actCompletedCount = count_or(j, "actCompletedCount", 0);
  t.lastBinarySide = text_or_null(j, "lastBinarySide");
  t.sameSideRunLength = count_or(j, "sameSideRunLength", 0);
  t.fastSameSideRunLength = count_or(j, "fastSameSideRunLength", 0);
  t.lastDuelSlot = text_or_null(j, "lastDuelSlot");
  t.duelSameSlotRunLength = count_or(j, "duelSameSlotRunLength", 0);
  for (const auto& e : array_or_empty(j, "undoStack")) {
    if (e.is_object()) t.undoStack.push_back(undo_entry_from_json(e));
  }
  // Keeps the latest twenty undo entries and drops the oldest.
  if (t.undoStack.size() > 20) t.undoStack.erase(t.undoStack.begin(), t.undoStack.end() - 20);
  for (const auto& s : array_or_empty(j, "snapshots")) {
    if (s.is_object()) t.snapshots.push_back(s);
  }
  for (const auto& e : array_or_empty(j, "eventLedger")) {
    if (!e.is_object()) continue;
    // The stored text keeps the whole event as read, while the ledger indexes it by its trimmed
    // operation id and its `createdAt` time, or 0 when that is missing.
    t.ledger.append(LedgerEvent::from_json(e, trim_text(string_or(e, "operationId")), event_time(e).value_or(0)));
  }
  for (const auto& id : array_or_empty(j, "dedupOperationIds")) {
    // Ids are trimmed before insertion, so ids that differ only by surrounding whitespace collapse
    // into one.
    if (id.is_string()) t.ledger.add_dedup_id(trim_text(id.get<std::string>()));
  }
  t.maxEventAtMs = std::max(0.0, number_or(j, "maxEventAtMs", 0));
  t.extra = unknown_keys(j, kTrackKeys);
  return t;
}

// --- PersonKernel -------------------------------------------------------------

Json to_json(const PersonKernel& k) {
  Json out = Json::object();
  out["activeRoles"] = text_list_json(k.activeRoles);
  out["mutedRoles"] = text_list_json(k.mutedRoles);
  out["primaryFocusTrackId"] = k.primaryFocusTrackId;
  out["rolesConfirmed"] = k.rolesConfirmed;
  Json priors = Json::object();
  for (const auto& [code, v] : k.workBusinessStylePriors) priors[code] = js_number(v);
  out["workBusinessStylePriors"] = std::move(priors);
  append_extra(out, k.extra);
  return out;
}

PersonKernel kernel_from_json(const Json& j, std::string_view default_track) {
  PersonKernel k;
  // Active roles are replaced only when stored as an array; a missing or non-array member keeps
  // the kernel's default, whereas muted roles are always read.
  if (member(j, "activeRoles") != nullptr && member(j, "activeRoles")->is_array()) {
    k.activeRoles = text_list(j, "activeRoles");
  }
  k.mutedRoles = text_list(j, "mutedRoles");
  k.primaryFocusTrackId = string_or(j, "primaryFocusTrackId", default_track);
  k.rolesConfirmed = bool_or(j, "rolesConfirmed", false);
  // Style priors drop non-finite values and clamp the rest to [0, 1].
  k.workBusinessStylePriors = map_from<double>(j, "workBusinessStylePriors", [](const Json& v) {
    auto d = finite(v);
    return d ? std::optional<double>(std::clamp(*d, 0.0, 1.0)) : std::nullopt;
  });
  k.extra = unknown_keys(j, kKernelKeys);
  return k;
}

}  // namespace studio
