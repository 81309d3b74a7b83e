/*
 * Folds learner events into a TrackState. `apply_event` sends each event to a handler chosen by
 * `eventKind`. `ingest_events` drops events it has already seen by operation id, sorts the rest by
 * time, and either applies them in order or, when one is older than `maxEventAtMs`, replays the
 * whole ledger into a fresh state. An explore answer stores a CardContribution with the weights it
 * actually applied, plus an UndoEntry holding the prior state. `remove_card_contribution` and
 * `undo_last_card` use these to take the answer back. The swipe and duel run trackers on the track
 * carry state from one answer to the next.
 */
#include "engine/learner_reducer.h"

#include "api/clamp_and_trim.h"
#include "engine/iso_time.h"

#include <algorithm>
#include <cmath>

namespace studio::learner {
namespace {

// Keeps the list free of duplicates and in insertion order, using a linear scan.
void add_once(std::vector<std::string>& list, const std::string& id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void remove_all(std::vector<std::string>& list, std::string_view id) {
  list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// A slot at or below kEmptySlotWeight counts as holding no evidence. Node and slot removal below
// rely on this test.
bool slot_is_empty(const SignalSlot& s) { return s.w <= params::kEmptySlotWeight; }

void push_undo(TrackState& t, UndoEntry entry) {
  t.undoStack.push_back(std::move(entry));
  // Keeps only the newest kUndoStackLimit entries by erasing from the front, so the oldest answers
  // are the first to lose their undo.
  if (t.undoStack.size() > kUndoStackLimit) {
    t.undoStack.erase(t.undoStack.begin(), t.undoStack.end() - static_cast<long>(kUndoStackLimit));
  }
}

void prune_operation(TrackState& t, const std::string& operation_id) {
  t.ledger.remove_operation(operation_id);
  // Recomputed from what remains in the ledger, so the next ingest compares incoming times against
  // the events still there.
  t.maxEventAtMs = t.ledger.latest_time();
}

// --- explore_card ------------------------------------------------------------

// The state an answer may change, kept so that undo can put it back.
UndoEntry undo_entry_before(const TrackState& t, const CatalogCard& card, bool style_card,
                            const std::string& operation_id, double now) {
  // Must run before any change to the track, including the removal of an earlier answer to the
  // same card, because it copies the current node, style slot and trackers. A missing node leaves
  // prevNodeState empty, and undo then erases the node.
  UndoEntry entry;
  entry.operationId = operation_id;
  entry.cardId = card.id;
  entry.nodeId = card.nodeId;
  entry.styleDimensionId = card.styleDimensionId;
  if (const NodeState* prev = t.nodeStates.find(card.nodeId)) entry.prevNodeState = *prev;
  if (style_card) {
    // Only reached for style cards, which are known to have a styleDimensionId.
    if (const SignalSlot* prev = t.styleStates.find(*card.styleDimensionId)) entry.prevStyleSlot = *prev;
  }
  entry.prevLastBinarySide = t.lastBinarySide;
  entry.prevSameSideRunLength = t.sameSideRunLength;
  entry.prevFastSameSideRunLength = t.fastSameSideRunLength;
  entry.prevLastDuelSlot = t.lastDuelSlot;
  entry.prevDuelSameSlotRunLength = t.duelSameSlotRunLength;
  entry.createdAtMs = now;
  return entry;
}

// The side a swipe went to; a run grows on the same side, and its fast part
// while answers stay quicker than kSwipeFastAnswerMs. Answers the run length.
double track_swipe_run(TrackState& t, double u, double dwell) {
  // u of exactly 0.5 counts as right.
  const std::string side = u < 0.5 ? "left" : "right";
  const bool fast = dwell < params::kSwipeFastAnswerMs;
  // Compares false while no side is recorded, so the first swipe always starts a run.
  if (t.lastBinarySide == side) {
    t.sameSideRunLength += 1;
    // A slow answer zeroes the fast run but not the side run. Example: left fast, left slow, left
    // fast gives run lengths 1, 2, 3 and fast lengths 1, 0, 1.
    t.fastSameSideRunLength = fast ? t.fastSameSideRunLength + 1 : 0;
  } else {
    t.lastBinarySide = side;
    t.sameSideRunLength = 1;
    t.fastSameSideRunLength = fast ? 1 : 0;
  }
  // A swipe breaks any duel run.
  t.lastDuelSlot.reset();
  t.duelSameSlotRunLength = 0;
  return static_cast<double>(t.sameSideRunLength);
}

// The slot (top or bottom) a duel answer chose, as presented or else as the
// guest orientation shows it; a run grows while quick answers pick the same
// slot. Answers the run length.
double track_duel_run(TrackState& t, const Json& ev, const std::string& card_id, double u, double dwell) {
  // A duel breaks any swipe run. The side run length is reset to 1, not 0.
  t.lastBinarySide.reset();
  t.sameSideRunLength = 1;
  t.fastSameSideRunLength = 0;
  std::string slot = string_or(ev, "duelPresentedSlot");
  // Without a valid presented slot, the slot comes from the choice and the card's guest flip.
  // Choosing A on an unflipped card gives top; choosing A on a flipped card gives bottom.
  if (slot != "top" && slot != "bottom") {
    const bool chose_a = u < 0.5;
    const bool flipped = duel_flipped("guest", card_id);
    slot = (chose_a != flipped) ? "top" : "bottom";
  }
  // A run only grows when the answer is quick and picks the slot of the last duel. Anything else
  // starts a new run at 1.
  if (dwell < params::kDuelFastAnswerMs && t.lastDuelSlot == slot) {
    t.duelSameSlotRunLength += 1;
  } else {
    t.lastDuelSlot = slot;
    t.duelSameSlotRunLength = 1;
  }
  return static_cast<double>(t.duelSameSlotRunLength);
}

// A slider has no sides: every run tracker starts over.
void reset_runs(TrackState& t) {
  t.lastBinarySide.reset();
  t.sameSideRunLength = 1;
  t.fastSameSideRunLength = 0;
  t.lastDuelSlot.reset();
  t.duelSameSlotRunLength = 0;
}

// `dwell` is already resolved to the modality default, and a negative afkCount is floored at 0.
SignalInput signal_input(const Json& ev, const CatalogCard& card, double dwell, double run_length) {
  SignalInput input;
  input.modality = card.modality;
  input.activeDwellMs = dwell;
  input.wallDwellMs = optional_number(ev, "wallDwellMs");
  input.idleTailExceeded15s = bool_or(ev, "idleTailExceeded15s", false);
  input.afkCount = std::max(0.0, number_or(ev, "afkCount", 0));
  input.postAfkMs = optional_number(ev, "postAfkMs");
  input.runLength = run_length;
  input.textChars = card.textChars;
  return input;
}

// What a card says about a belief tag: a duel names the tag of the chosen
// option (value 1); a belief card its own tag with the answer's value.
std::optional<BeliefObservation> belief_observation(const CatalogCard& card, bool duel, double u, double v) {
  // Once either option carries a tag, a duel never falls through to the belief-card case. Choosing
  // the untagged option yields no observation.
  if (duel && (card.optionABeliefTag || card.optionBBeliefTag)) {
    const auto& tag = u < 0.5 ? card.optionABeliefTag : card.optionBBeliefTag;
    if (tag) return BeliefObservation{*tag, 1};
    return std::nullopt;
  }
  // A belief card reports its tag with the canonical answer value, not with a fixed 1.
  if (card.signalType.is(SlotKind::Belief) && card.beliefTag) return BeliefObservation{*card.beliefTag, v};
  return std::nullopt;
}

// Adds the answer to the node's slot and belief-tag statistics; the tag of a
// strong observation (or else the dominant one) becomes the active belief.
void apply_to_node(TrackState& t, const CatalogCard& card, bool duel, double u, double v, double weight,
                   double now, CardContribution& contribution) {
  // Creates the node with its defaults if this is its first evidence.
  NodeState& node = t.node(card.nodeId);
  // An unknown signal type has no slot. The node weight then stays 0, but a belief observation is
  // still recorded.
  if (SignalSlot* slot = node.slot(card.signalType)) {
    auto updated = update_slot(*slot, v, weight, half_life_days(card.signalType), now);
    *slot = updated.slot;
    contribution.appliedNodeWeight = updated.appliedWeight;
  }
  std::optional<BeliefObservation> obs = belief_observation(card, duel, u, v);
  if (!obs) return;
  SignalSlot& tag_slot = node.beliefTagStats.get_or_insert(obs->tag);
  // The tag slot takes the same answer weight as the node slot, and its applied weight is stored
  // so removal can subtract exactly that amount.
  auto updated = update_slot(tag_slot, obs->value, weight, half_life_days(SlotKind::Belief), now);
  tag_slot = updated.slot;
  contribution.appliedBeliefWeight = updated.appliedWeight;
  // A value of 0.5 or more makes this tag active. A weaker one defers to the dominant tag, and
  // when no tag qualifies the previous active tag stays.
  if (obs->value >= 0.5) {
    node.activeBeliefTag = obs->tag;
  } else if (auto dominant = dominant_belief_tag(node)) {
    node.activeBeliefTag = dominant;
  }
  contribution.beliefObs = obs;
}

void apply_explore_card(const LearnerCatalog& catalog, TrackState& t, const Json& ev,
                        const std::string& operation_id, double now) {
  const std::string card_id = string_or(ev, "cardId");
  const CatalogCard* card = catalog.card(card_id);
  // Unknown cards and non-explore modalities change nothing here and push no undo entry.
  if (card == nullptr || !is_explore(card->modality)) return;
  const bool duel = card->modality == Modality::PairwiseDuel;
  const bool binary = card->modality == Modality::BinarySwipe;
  const bool style_card = card->signalType.is(SlotKind::Style) && card->styleDimensionId.has_value();

  UndoEntry entry = undo_entry_before(t, *card, style_card, operation_id, now);
  // A re-answered card replaces its earlier contribution.
  if (t.activeCardContributions.contains(card_id)) {
    // Decrementing the act count offsets the increment below, so a re-answer counts once. The
    // ledger keeps the earlier event. This removal also drops that card's older undo entries.
    remove_card_contribution(t, card_id, now, /*decrement_act_count=*/true, /*prune_ledger=*/false);
  }

  // A missing raw input defaults to 0.5, which counts as a right swipe or option B.
  const double u = clamp01(number_or(ev, "rawInputU", 0.5));
  const double dwell =
      number_or(ev, "activeDwellMs", duel ? params::kDefaultDuelDwellMs : params::kDefaultSwipeDwellMs);
  double run_length = 1;
  if (binary) {
    run_length = track_swipe_run(t, u, dwell);
  } else if (duel) {
    run_length = track_duel_run(t, ev, card_id, u, dwell);
  } else {
    reset_runs(t);
  }
  // An explicit run length in the event replaces the computed one for weighting. The trackers have
  // already been updated either way.
  if (auto explicit_run = optional_number(ev, "sameSideRunLength")) run_length = *explicit_run;
  // The card counts as seen even if its answer carries no weight.
  add_once(t.seenCardIds, card_id);
  const double weight = explore_signal_weight(signal_input(ev, *card, dwell, run_length));

  CardContribution contribution;
  contribution.operationId = operation_id;
  contribution.cardId = card_id;
  contribution.nodeId = card->nodeId;
  contribution.signalType = card->signalType;
  contribution.styleDimensionId = card->styleDimensionId;
  contribution.appliedAtMs = now;

  // An answer without weight still counts for the act and can be undone.
  if (!(weight > 0)) {
    contribution.wasZeroWeight = true;
    t.activeCardContributions.set(card_id, std::move(contribution));
    t.actCompletedCount += 1;
    // The undo path does not touch style state for zero-weight answers. totalValidSwipes is also
    // left unchanged for them.
    entry.prevStyleSlot.reset();
    entry.wasZeroWeight = true;
    push_undo(t, std::move(entry));
    return;
  }

  // The raw input is turned into a canonical value according to the card's polarity. This value is
  // what slots receive and what removal later subtracts.
  const double v = canonical_value(u, card->polarity);
  contribution.canonicalValue = v;
  // A card without a node only feeds its style dimension.
  if (!card->nodeId.empty()) apply_to_node(t, *card, duel, u, v, weight, now, contribution);
  if (style_card) {
    SignalSlot& style = t.styleStates.get_or_insert(*card->styleDimensionId);
    auto updated = update_slot(style, v, weight, half_life_days(SlotKind::Style), now);
    style = updated.slot;
    contribution.appliedStyleWeight = updated.appliedWeight;
  }
  t.activeCardContributions.set(card_id, std::move(contribution));
  push_undo(t, std::move(entry));
  t.totalValidSwipes += 1;
  t.actCompletedCount += 1;
}

// --- other kinds -------------------------------------------------------------------

void apply_negative_feedback(TrackState& t, const Json& ev, double now) {
  // Card and target ids are trimmed, so ids that are only whitespace count as absent.
  const std::string action = string_or(ev, "feedbackAction");
  const std::string card_id = trim_text(string_or(ev, "cardId"));
  const std::string target = trim_text(string_or(ev, "targetItemId"));
  if (action == "UNCLEAR_CARD") {
    // An unclear card falls back to the target id when no card id is given. Its contribution is
    // undone without touching the act count or the ledger.
    const std::string card = card_id.empty() ? target : card_id;
    if (card.empty()) return;
    remove_card_contribution(t, card, now, false, false);
    add_once(t.blockedCardIds, card);
    return;
  }
  // Without a target a dislike is handled like any other action below: the
  // card is only blocked.
  if (action == "DISLIKE_ITEM" && !target.empty()) {
    if (!card_id.empty()) {
      remove_card_contribution(t, card_id, now, false, false);
      add_once(t.blockedCardIds, card_id);
    }
    // The target stays hidden until kDislikeHiddenDays after now.
    t.dislikedProgramUntil.set(target, now + params::kDislikeHiddenDays * kDayMs);
    return;
  }
  const std::string node_id = string_or(ev, "nodeId");
  if (action == "SHOW_LESS_TOPIC" && !node_id.empty()) {
    NegativeFeedbackState& nf = t.node(node_id).negativeFeedback;
    // A second trigger is always hard, because the count reaches 2. A first trigger is soft unless
    // an earlier one falls within kShowLessRepeatDays, which can only happen with a stored
    // lastTriggeredAt and no count.
    const bool recent = nf.lastTriggeredAt > 0 && now - nf.lastTriggeredAt <= params::kShowLessRepeatDays * kDayMs;
    nf.showLessCount += 1;
    nf.status = (recent || nf.showLessCount >= 2) ? "suppressed_hard" : "cooldown_soft";
    nf.lastTriggeredAt = now;
  }
  // Every action not handled above, including SHOW_LESS_TOPIC, blocks the card when a card id is
  // given.
  if (!card_id.empty()) add_once(t.blockedCardIds, card_id);
}

void apply_user_override(TrackState& t, const Json& ev, double now) {
  const std::string slot_name = string_or(ev, "overrideSlot");
  const std::string node_id = string_or(ev, "nodeId");
  // Unmute needs no value. It clears the mute and records the unmute.
  if (slot_name == "unmute") {
    if (node_id.empty()) return;
    NodeState& node = t.node(node_id);
    node.manualMuted = false;
    node.manualUnmuted = true;
    return;
  }
  const auto value = optional_number(ev, "overrideValue");
  if (!value) return;
  // Override values are clamped to [0, 1] before use.
  const double v = clamp01(*value);
  const std::string dimension = string_or(ev, "styleDimensionId");
  // A style override without a dimension falls through and is then treated as a node slot name.
  if (slot_name == "style" && !dimension.empty()) {
    SignalSlot& style = t.styleStates.get_or_insert(dimension);
    style = override_slot(style, v, now);
    return;
  }
  const std::optional<SlotKind> kind = parse_slot_kind(slot_name);
  if (node_id.empty() || !kind) return;
  NodeState& node = t.node(node_id);
  SignalSlot& slot = node.slot(*kind);
  slot = override_slot(slot, v, now);
  const bool exposure = kind == SlotKind::Exposure;
  // Every node-slot override recomputes the mute flag. An override of any slot other than exposure
  // clears it, and a low exposure value sets it.
  node.manualMuted = exposure && v <= params::kMuteExposure;
  // manualUnmuted is only ever set here, never cleared.
  if (exposure && v >= params::kUnmuteExposure) node.manualUnmuted = true;
}

void apply_quiz_batch(const LearnerCatalog& catalog, TrackState& t, const Json& ev, double now) {
  const Json& answers = array_or_empty(ev, "quizAnswers");
  // An empty batch has no effect, and answeredQuestionIds are left unchanged.
  if (answers.empty()) return;
  // A batch without a scene is a diagnostic.
  const std::string scene_name = string_or(ev, "quizScene");
  const QuizScene scene = scene_name.empty() ? QuizScene::Diagnostic : parse_quiz_scene(scene_name);

  struct Group {
    std::vector<AbilityItem> items;
    std::vector<std::string> traps, omissions;
  };
  // Answers are grouped per node, so that update_ability sees all of a node's items from the batch
  // in one call.
  OrderedMap<Group> groups;
  for (const auto& answer : answers) {
    const CatalogQuestion* q = catalog.question(string_or(answer, "questionId"));
    // Questions missing from the catalog are skipped and not marked as answered.
    if (q == nullptr) continue;
    add_once(t.answeredQuestionIds, q->id);
    std::vector<std::string> selected;
    for (const auto& id : array_or_empty(answer, "selectedOptionIds")) {
      if (id.is_string()) selected.push_back(id.get<std::string>());
    }
    AnswerScore scored = score_answer(q->questionKind, q->scoring, selected);
    Group& g = groups.get_or_insert(q->nodeId);
    g.items.push_back({scored.score, std::nullopt, q->questionKind, q->discriminationIrtA, q->difficultyIrtB});
    g.traps.insert(g.traps.end(), scored.trapTags.begin(), scored.trapTags.end());
    g.omissions.insert(g.omissions.end(), scored.omissionTags.begin(), scored.omissionTags.end());
  }
  if (groups.empty()) return;
  const std::string event_node = string_or(ev, "nodeId");
  const auto feel = optional_number(ev, "graduationFeelSliderU");
  for (auto& [node_id, g] : groups) {
    NodeState& node = t.node(node_id);
    update_ability(node, g.items, scene, now);
    for (const auto& tag : g.traps) node.trapTagCounts.get_or_insert(tag, 0) += 1;
    for (const auto& tag : g.omissions) node.omissionTagCounts.get_or_insert(tag, 0) += 1;
    // The graduation feel slider only overrides confidence on the node named by the event, and
    // only when that node had scored answers.
    if (node_id == event_node && feel) node.confidence = override_slot(node.confidence, *feel, now);
  }
  // The snapshot id comes from the event time. Two retests at the same millisecond therefore share
  // an id.
  if (scene == QuizScene::CampRetest) {
    t.snapshots.push_back(track_snapshot(t, "snap-post-" + std::to_string(saturated_integer(now)),
                                         "结营复测快照", "post_camp", std::nullopt,
                                         string_or(ev, "createdAt", format_iso_ms(now))));
  }
}

void apply_camp_graduation(TrackState& t, const Json& ev, double now) {
  const std::string node_id = string_or(ev, "nodeId");
  if (node_id.empty()) return;
  NodeState& node = t.node(node_id);
  node.fsrs = schedule_review(node.fsrs, Grade::Easy, ReviewSource::CampArtifact, now);
  // The anchor is set to now after scheduling, overriding whatever value schedule_review left
  // there.
  node.fsrs.anchorReviewAt = now;
  node.actionEvidenceCount += 1;
  node.lastInterventionAt = now;
}

bool earlier(const LedgerEvent& a, const LedgerEvent& b) {
  // Ties in time fall back to the operation id, so sorting gives one order whatever the arrival
  // order.
  if (a.atMs != b.atMs) return a.atMs < b.atMs;
  return a.operationId < b.operationId;
}

}  // namespace

TrackState fresh_track_state(std::string_view track_id) {
  TrackState t;
  t.trackId = std::string(track_id);
  return t;
}

// Picks the tag with the highest mean at or above 0.5. With equal means, the first tag in map
// order wins because the comparison is strict.
std::optional<std::string> dominant_belief_tag(const NodeState& node) {
  std::optional<std::string> best;
  double best_mean = -1;
  for (const auto& [tag, slot] : node.beliefTagStats) {
    auto mean = slot_mean(&slot);
    if (mean && *mean >= 0.5 && *mean > best_mean) {
      best = tag;
      best_mean = *mean;
    }
  }
  return best;
}

// Used after a removal to drop a node that holds nothing else. mu, phi, sigma, fsrs.d, the
// judgment scores and recentSurprises are not checked, so a node can be erased with non-default
// values there.
bool node_is_empty(const NodeState& n) {
  for (const SignalSlot* s : {&n.exposure, &n.confidence, &n.desire, &n.belief, &n.style}) {
    if (!slot_is_empty(*s)) return false;
  }
  return n.beliefTagStats.empty() && !n.activeBeliefTag && n.quizCount == 0 &&
         n.actionEvidenceCount == 0 && n.realityWinsCount == 0 && n.fsrs.s == 0 &&
         !n.fsrs.lastReviewAt && n.negativeFeedback.status == "normal" &&
         n.negativeFeedback.showLessCount == 0 && !n.manualMuted && !n.manualUnmuted.value_or(false) &&
         !n.campWantedVoted && n.trapTagCounts.empty() && n.omissionTagCounts.empty();
}

Json track_snapshot(const TrackState& t, std::string id, std::string label, std::string kind,
                    std::optional<std::string> camp_id, std::string created_at) {
  Json nodes = Json::object();
  for (const auto& [node_id, n] : t.nodeStates) {
    auto confidence = slot_mean(&n.confidence);
    // A confidence slot without a mean, or an absent score, is written as JSON null.
    nodes[node_id] = Json{{"confidence", confidence ? js_number(*confidence) : Json(nullptr)},
                          {"judgmentScore", n.judgmentScore ? js_number(*n.judgmentScore) : Json(nullptr)},
                          {"performanceScore", n.performanceScore ? js_number(*n.performanceScore) : Json(nullptr)}};
  }
  Json out = Json::object();
  out["id"] = std::move(id);
  out["trackId"] = t.trackId;
  out["label"] = std::move(label);
  out["kind"] = std::move(kind);
  if (camp_id) out["campId"] = *camp_id;
  out["createdAt"] = std::move(created_at);
  out["nodes"] = std::move(nodes);
  return out;
}

void remove_card_contribution(TrackState& t, std::string_view card_id, double now,
                              bool decrement_act_count, bool prune_ledger) {
  std::optional<CardContribution> c;
  // The contribution is moved out before it is erased from the map, so its weights stay available
  // for the subtraction below.
  if (CardContribution* found = t.activeCardContributions.find(card_id)) {
    c = std::move(*found);
    t.activeCardContributions.erase(card_id);
  }
  // Seen status and every undo entry for the card go, even when no contribution is active.
  remove_all(t.seenCardIds, card_id);
  t.undoStack.erase(std::remove_if(t.undoStack.begin(), t.undoStack.end(),
                                   [&](const UndoEntry& e) { return e.cardId == card_id; }),
                    t.undoStack.end());
  // Without an active contribution no counters change, even if decrement_act_count is set.
  if (!c) return;
  if (!c->wasZeroWeight) {
    if (NodeState* node = t.nodeStates.find(c->nodeId)) {
      if (SignalSlot* slot = node->slot(c->signalType)) {
        *slot = remove_from_slot(slot, c->canonicalValue, c->appliedNodeWeight, c->appliedAtMs,
                                 half_life_days(c->signalType), now);
      }
      // Only a tag that actually received weight is subtracted. A tag slot left empty is erased.
      if (c->beliefObs && c->appliedBeliefWeight > 0) {
        if (SignalSlot* tag_slot = node->beliefTagStats.find(c->beliefObs->tag)) {
          SignalSlot next = remove_from_slot(tag_slot, c->beliefObs->value, c->appliedBeliefWeight,
                                             c->appliedAtMs, half_life_days(SlotKind::Belief), now);
          if (next.w <= params::kEmptySlotWeight) {
            node->beliefTagStats.erase(c->beliefObs->tag);
          } else {
            *tag_slot = next;
          }
        }
      }
      // The active tag is recomputed from what remains, and may become none.
      node->activeBeliefTag = dominant_belief_tag(*node);
      if (node_is_empty(*node)) t.nodeStates.erase(c->nodeId);
    }
    if (c->signalType.is(SlotKind::Style) && c->styleDimensionId && c->appliedStyleWeight > 0) {
      if (SignalSlot* style = t.styleStates.find(*c->styleDimensionId)) {
        SignalSlot next = remove_from_slot(style, c->canonicalValue, c->appliedStyleWeight, c->appliedAtMs,
                                           half_life_days(SlotKind::Style), now);
        // A dimension left without evidence disappears, as if never answered.
        if (next.w <= params::kEmptySlotWeight) {
          t.styleStates.erase(*c->styleDimensionId);
        } else {
          *style = next;
        }
      }
    }
    // Only weighted answers incremented totalValidSwipes, so only they decrement it. The count is
    // floored at 0.
    t.totalValidSwipes = std::max<long long>(0, t.totalValidSwipes - 1);
  }
  if (decrement_act_count) t.actCompletedCount = std::max<long long>(0, t.actCompletedCount - 1);
  // Pruning uses the contribution's own operation id, which is the event that made it.
  if (prune_ledger) prune_operation(t, c->operationId);
}

UndoResult undo_last_card(TrackState& t, double now, bool prune_ledger) {
  UndoResult result;
  if (t.undoStack.empty()) return result;
  // The entry is copied, and nothing is popped when the latest entry is older than kUndoWindowMs.
  // Earlier entries are never reached, because only the top is tried.
  UndoEntry entry = t.undoStack.back();
  if (now - entry.createdAtMs > kUndoWindowMs) return result;
  t.undoStack.pop_back();

  auto restore_trackers = [&] {
    t.lastBinarySide = entry.prevLastBinarySide;
    t.sameSideRunLength = entry.prevSameSideRunLength;
    t.fastSameSideRunLength = entry.prevFastSameSideRunLength;
    t.lastDuelSlot = entry.prevLastDuelSlot;
    t.duelSameSlotRunLength = entry.prevDuelSameSlotRunLength;
  };
  // While the card's contribution is still active, undo subtracts it. Otherwise the stored
  // snapshots are written back. The trackers are restored in both cases, since removal does not
  // touch them.
  if (t.activeCardContributions.contains(entry.cardId)) {
    remove_card_contribution(t, entry.cardId, now, true, prune_ledger);
    restore_trackers();
  } else {
    if (!entry.nodeId.empty()) {
      if (entry.prevNodeState) {
        // Writes back the whole node state as it was before the answer, including belief tags and
        // feedback.
        t.nodeStates.set(entry.nodeId, *entry.prevNodeState);
      } else {
        t.nodeStates.erase(entry.nodeId);
      }
    }
    if (!entry.wasZeroWeight && entry.styleDimensionId) {
      if (entry.prevStyleSlot) {
        t.styleStates.set(*entry.styleDimensionId, *entry.prevStyleSlot);
      } else {
        t.styleStates.erase(*entry.styleDimensionId);
      }
    }
    remove_all(t.seenCardIds, entry.cardId);
    if (!entry.wasZeroWeight) t.totalValidSwipes = std::max<long long>(0, t.totalValidSwipes - 1);
    t.actCompletedCount = std::max<long long>(0, t.actCompletedCount - 1);
    restore_trackers();
    if (prune_ledger) prune_operation(t, entry.operationId);
  }
  result.restored = true;
  result.undoneCardId = entry.cardId;
  result.undoneNodeId = entry.nodeId;
  return result;
}

// Unknown kinds change nothing, but ingest_events still records them in the ledger.
void apply_event(const LearnerCatalog& catalog, TrackState& t, const Json& ev,
                 const std::string& operation_id, double now) {
  const std::string kind = string_or(ev, "eventKind");
  if (kind == "explore_card") {
    apply_explore_card(catalog, t, ev, operation_id, now);
  } else if (kind == "negative_feedback") {
    apply_negative_feedback(t, ev, now);
  } else if (kind == "user_override") {
    apply_user_override(t, ev, now);
  } else if (kind == "want_camp_vote") {
    const std::string node_id = string_or(ev, "nodeId");
    if (!node_id.empty()) t.node(node_id).campWantedVoted = true;
  } else if (kind == "undo_card") {
    // An undo event keeps the undone answer in the ledger, so that a replay applies both and
    // reaches the same state.
    undo_last_card(t, now, false);
  } else if (kind == "quiz_batch") {
    apply_quiz_batch(catalog, t, ev, now);
  } else if (kind == "camp_graduation") {
    apply_camp_graduation(t, ev, now);
  }
}

void ingest_events(const LearnerCatalog& catalog, TrackState& t, std::vector<Json> events, double now) {
  struct Incoming {
    Json event;
    LedgerEvent entry;
  };
  std::vector<Incoming> incoming;
  std::unordered_set<std::string> batch_ids;
  for (auto& ev : events) {
    if (!ev.is_object()) continue;
    std::string id = trim_text(string_or(ev, "operationId"));
    // Skips ids that are empty, already in the ledger, or repeated within this batch, where the
    // first occurrence is kept.
    if (id.empty() || t.ledger.seen(id) || !batch_ids.insert(id).second) continue;
    auto at = event_time(ev);
    if (!at) {
      // Stored with the time it was given, so that a replay sees the same time
      // (the written text is the time as read back: out-of-range times saturate).
      ev["createdAt"] = format_iso_ms(now);
      at = event_time(ev).value_or(0);
    }
    LedgerEvent entry = LedgerEvent::from_json(ev, std::move(id), *at);
    incoming.push_back({std::move(ev), std::move(entry)});
  }
  if (incoming.empty()) return;
  std::stable_sort(incoming.begin(), incoming.end(),
                   [](const Incoming& a, const Incoming& b) { return earlier(a.entry, b.entry); });

  // If even the earliest new event is not older than anything applied so far, they are applied in
  // order on top of the current state.
  if (incoming.front().entry.atMs >= t.maxEventAtMs) {
    for (auto& in : incoming) {
      t.ledger.add_dedup_id(in.entry.operationId);
      apply_event(catalog, t, in.event, in.entry.operationId, in.entry.atMs);
      // maxEventAtMs only ever grows along this path.
      t.maxEventAtMs = std::max(t.maxEventAtMs, in.entry.atMs);
      t.ledger.append(std::move(in.entry));
    }
    return;
  }

  // An event arrived out of order: rebuild from the whole ledger in time order.
  std::vector<LedgerEvent> all = t.ledger.take_events();
  for (auto& in : incoming) all.push_back(std::move(in.entry));
  std::stable_sort(all.begin(), all.end(), earlier);
  TrackState rebuilt = fresh_track_state(t.trackId);
  rebuilt.currentActIndex = t.currentActIndex;
  for (auto& s : t.snapshots) {
    if (string_or(s, "kind") == "pre_camp") rebuilt.snapshots.push_back(std::move(s));
  }
  rebuilt.extra = std::move(t.extra);
  for (auto& e : all) {
    // Repeated or empty ids among stored events are skipped, so each operation applies once.
    if (e.operationId.empty() || rebuilt.ledger.seen(e.operationId)) continue;
    rebuilt.ledger.add_dedup_id(e.operationId);
    apply_event(catalog, rebuilt, e.json(), e.operationId, e.atMs);
    // Events are sorted, so the last one applied holds the maximum time.
    rebuilt.maxEventAtMs = e.atMs;
    rebuilt.ledger.append(std::move(e));
  }
  t = std::move(rebuilt);
}

}  // namespace studio::learner
