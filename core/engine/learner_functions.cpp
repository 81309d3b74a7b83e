// Dispatcher entries of the learner model. Every entry is pure: records in,
// records out. Argument shapes:
//   ingestEvents            {bundle, trackState?, trackId?, events, now?} -> TrackState
//   undoLastCard            {trackState, now, pruneLedger?} -> {restored, undoneCardId, undoneNodeId, nextState}
//   removeCardContribution  {trackState, cardId, now, decrementActCount?, pruneLedger?} -> TrackState
//   scoreAnswer             {question, selectedOptionIds} -> {score, hitOptionIds, omissionTags, trapTags}
//   updateAbility           {nodeState?, nodeId?, items:[{score, weight?, questionKind?,
//                            discriminationIrtA?, difficultyIrtB?}], scene?, now} -> NodeState
//   slotMean                {slot} -> number | null
//   updateSlot              {slot?, value, weight, slotKind? | halfLifeDays?, now} -> {slot, appliedWeight}
//   removeFromSlot          {slot?, value, weight, appliedAtMs, slotKind? | halfLifeDays?, now} -> SignalSlot
//   overrideSlot            {slot?, value, now} -> SignalSlot
//   canonicalValue          {u, polarity} -> number
//   exploreSignalWeight     {modality, activeDwellMs, wallDwellMs?, idleTailExceeded15s?, afkCount?,
//                            postAfkMs?, runLength?, textChars?} -> number
//   duelOrientation         {actor?, cardId} -> {flipped}
//   retrievability          {elapsedDays, stability} -> number
//   scheduleReview          {fsrs?, grade, source?, now} -> fsrs record
//   roleWeight              {roleScope, personKernel?} -> number
//   feedbackMultiplier      {negativeFeedback?, now} -> number
//   offeredRoles            {trackId, locale?} -> [{id, label}] (the person kernel's role choices,
//                           content/copy/roles.json)
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "engine/learner_catalog.h"
#include "engine/learner_reducer.h"
#include "engine/role_choices.h"

#include <algorithm>

namespace studio {
namespace {

using namespace learner;

// An explicit "halfLifeDays" wins. Otherwise the half-life comes from "slotKind", which defaults
// to "confidence"; an unknown kind name also falls back to the confidence half-life through
// `half_life_days(SignalType)`.
double half_life_arg(const Json& args) {
  if (auto days = optional_number(args, "halfLifeDays")) return *days;
  return half_life_days(SignalType::parse(string_or(args, "slotKind", "confidence")));
}

// A missing or non-object slot reads as an empty object.
SignalSlot slot_arg(const Json& args) { return slot_from_json(object_or_empty(args, "slot")); }

Json text_array(const std::vector<std::string>& v) {
  Json out = Json::array();
  for (const auto& s : v) out.push_back(s);
  return out;
}

// The track id is taken from "trackId" in args first, then from the stored state's "trackId", then
// from `fallback_id`. An empty stored state starts a fresh track instead of being parsed.
TrackState track_arg(const Json& args, std::string_view fallback_id) {
  const Json& stored = object_or_empty(args, "trackState");
  std::string id = string_or(args, "trackId", string_or(stored, "trackId", fallback_id));
  return stored.empty() ? fresh_track_state(id) : track_from_json(stored, id);
}

}  // namespace

// Arguments are read with defaulting helpers, so missing fields take defaults instead of failing.
// Only ingestEvents, removeCardContribution and duelOrientation return an `Error`, each for a
// missing required field.
void register_learner_functions(FunctionTable& table) {
  table.add("ingestEvents", [](const Json& args) -> CoreResult {
    const Json* events = member(args, "events");
    if (events == nullptr || !events->is_array()) return Error{"ingestEvents needs an `events` array."};
    LearnerCatalog catalog(object_or_empty(args, "bundle"));
    TrackState track = track_arg(args, catalog.trackId());
    // When "now" is absent, the latest event time already in the track serves as the clock.
    const double now = number_or(args, "now", track.maxEventAtMs);
    // `ingest_events` changes `track` in place, and the changed track is what gets serialized.
    ingest_events(catalog, track, std::vector<Json>(events->begin(), events->end()), now);
    return to_json(track);
  });

  table.add("undoLastCard", [](const Json& args) -> CoreResult {
    TrackState track = track_arg(args, "");
    // The fallback id is empty, so the id comes only from args or the stored state. "now" defaults
    // to 0.
    UndoResult r = undo_last_card(track, number_or(args, "now", 0), bool_or(args, "pruneLedger", false));
    Json out = Json::object();
    out["restored"] = r.restored;
    // The ids are null when nothing was restored, even if `r` holds strings.
    out["undoneCardId"] = r.restored ? Json(r.undoneCardId) : Json(nullptr);
    out["undoneNodeId"] = r.restored ? Json(r.undoneNodeId) : Json(nullptr);
    out["nextState"] = to_json(track);
    return out;
  });

  table.add("removeCardContribution", [](const Json& args) -> CoreResult {
    auto card_id = optional_string(args, "cardId");
    if (!card_id) return Error{"removeCardContribution needs a text `cardId`."};
    TrackState track = track_arg(args, "");
    remove_card_contribution(track, *card_id, number_or(args, "now", 0),
                             bool_or(args, "decrementActCount", false), bool_or(args, "pruneLedger", false));
    return to_json(track);
  });

  table.add("scoreAnswer", [](const Json& args) -> CoreResult {
    const Json& question = object_or_empty(args, "question");
    std::vector<std::string> selected;
    // Ids that are not strings are dropped here. `score_answer` then trims the rest and removes
    // duplicates.
    for (const auto& id : array_or_empty(args, "selectedOptionIds")) {
      if (id.is_string()) selected.push_back(id.get<std::string>());
    }
    // Kind and scoring are read from the passed question record, not from a catalog.
    AnswerScore s = score_answer(parse_question_kind(string_or(question, "questionKind")),
                                 scoring_spec_from_json(object_or_empty(question, "scoringSpec")), selected);
    return Json{{"score", js_number(s.score)},
                {"hitOptionIds", text_array(s.hitOptionIds)},
                {"omissionTags", text_array(s.omissionTags)},
                {"trapTags", text_array(s.trapTags)}};
  });

  table.add("updateAbility", [](const Json& args) -> CoreResult {
    const Json& stored = object_or_empty(args, "nodeState");
    NodeState node = node_from_json(stored, string_or(args, "nodeId"));
    std::vector<AbilityItem> items;
    for (const auto& it : array_or_empty(args, "items")) {
      // Non-object items are skipped and a missing score counts as 0. A missing or zero weight
      // later counts as 1 in `weigh_answers`.
      if (!it.is_object()) continue;
      items.push_back({number_or(it, "score", 0), optional_number(it, "weight"),
                       parse_question_kind(string_or(it, "questionKind")),
                       optional_number(it, "discriminationIrtA"), optional_number(it, "difficultyIrtB")});
    }
    // The scene defaults to "diagnostic", which lets even a single answer move μ without the step
    // limit.
    update_ability(node, items, parse_quiz_scene(string_or(args, "scene", "diagnostic")), number_or(args, "now", 0));
    return to_json(node);
  });

  table.add("slotMean", [](const Json& args) -> CoreResult {
    const Json* slot = member(args, "slot");
    // A missing slot gives null, and so does a slot whose weight is not positive, since
    // `slot_mean` returns nothing then.
    if (slot == nullptr || !slot->is_object()) return Json(nullptr);
    SignalSlot s = slot_from_json(*slot);
    auto mean = slot_mean(&s);
    return mean ? js_number(*mean) : Json(nullptr);
  });

  table.add("updateSlot", [](const Json& args) -> CoreResult {
    // With the default weight of 0, `update_slot` returns the slot unchanged and an applied weight
    // of 0.
    SlotUpdate u = update_slot(slot_arg(args), number_or(args, "value", 0), number_or(args, "weight", 0),
                               half_life_arg(args), number_or(args, "now", 0));
    return Json{{"slot", to_json(u.slot)}, {"appliedWeight", js_number(u.appliedWeight)}};
  });

  table.add("removeFromSlot", [](const Json& args) -> CoreResult {
    // Raw presence is checked separately because `slot_arg` turns a missing slot into an empty
    // one. Passing null makes `remove_from_slot` return an empty slot.
    const Json* stored = member(args, "slot");
    SignalSlot slot = slot_arg(args);
    return to_json(remove_from_slot(stored != nullptr && stored->is_object() ? &slot : nullptr,
                                    number_or(args, "value", 0), number_or(args, "weight", 0),
                                    number_or(args, "appliedAtMs", 0), half_life_arg(args),
                                    number_or(args, "now", 0)));
  });

  table.add("overrideSlot", [](const Json& args) -> CoreResult {
    return to_json(override_slot(slot_arg(args), number_or(args, "value", 0), number_or(args, "now", 0)));
  });

  table.add("canonicalValue", [](const Json& args) -> CoreResult {
    // "u" defaults to 0.5 and polarity is reduced to its sign. For example, u 0.8 with polarity -1
    // gives (1 + 1)/2 − 0.8 = 0.2.
    return js_number(canonical_value(number_or(args, "u", 0.5), number_or(args, "polarity", 1) < 0 ? -1 : 1));
  });

  table.add("exploreSignalWeight", [](const Json& args) -> CoreResult {
    SignalInput in;
    in.modality = parse_modality(string_or(args, "modality"));
    in.activeDwellMs = number_or(args, "activeDwellMs", 0);
    in.wallDwellMs = optional_number(args, "wallDwellMs");
    in.idleTailExceeded15s = bool_or(args, "idleTailExceeded15s", false);
    // A negative AFK count is clamped to 0.
    in.afkCount = std::max(0.0, number_or(args, "afkCount", 0));
    in.postAfkMs = optional_number(args, "postAfkMs");
    in.runLength = number_or(args, "runLength", 1);
    // A missing text count is left empty, so `counted_dwell` uses its default character count.
    in.textChars = optional_number(args, "textChars");
    return js_number(explore_signal_weight(in));
  });

  table.add("duelOrientation", [](const Json& args) -> CoreResult {
    auto card_id = optional_string(args, "cardId");
    // A missing actor reads as empty, which `duel_flipped` replaces with "guest" before hashing.
    if (!card_id) return Error{"duelOrientation needs a text `cardId`."};
    return Json{{"flipped", duel_flipped(string_or(args, "actor"), *card_id)}};
  });

  table.add("retrievability", [](const Json& args) -> CoreResult {
    // With the defaults, stability is 0 and `retrievability` returns 0.
    return js_number(retrievability(number_or(args, "elapsedDays", 0), number_or(args, "stability", 0)));
  });

  table.add("scheduleReview", [](const Json& args) -> CoreResult {
    const FsrsState fsrs = fsrs_from_json(object_or_empty(args, "fsrs"));
    // The grade defaults to 3 (Good), and `grade_from` clamps it to 1–4, so 7 becomes Easy.
    const Grade grade = grade_from(saturated_integer(number_or(args, "grade", 3)));
    // "quiz" and any unknown name both read as a quiz source.
    const ReviewSource source = parse_review_source(string_or(args, "source", "quiz"));
    return to_json(schedule_review(fsrs, grade, source, number_or(args, "now", 0)));
  });

  table.add("roleWeight", [](const Json& args) -> CoreResult {
    const Json* k = member(args, "personKernel");
    PersonKernel kernel;
    // The kernel is parsed only from an object. Otherwise a null pointer is passed, and scopes
    // other than empty, "universal" or "workplace" get the no-kernel weight.
    if (k != nullptr && k->is_object()) kernel = kernel_from_json(*k, "");
    return js_number(
        role_weight(string_or(args, "roleScope"), k != nullptr && k->is_object() ? &kernel : nullptr));
  });

  table.add("offeredRoles", [](const Json& args) -> CoreResult {
    return offered_roles(string_or(args, "trackId"), string_or(args, "locale"));
  });

  table.add("feedbackMultiplier", [](const Json& args) -> CoreResult {
    const Json* nf = member(args, "negativeFeedback");
    // Missing or non-object feedback gives 1, the same result `feedback_multiplier` gives for a
    // null pointer.
    if (nf == nullptr || !nf->is_object()) return 1;
    const NegativeFeedbackState feedback = negative_feedback_from_json(*nf);
    return js_number(feedback_multiplier(&feedback, number_or(args, "now", 0)));
  });
}

}  // namespace studio
