// Dispatcher entries of the learner vault document and of the studio's state
// object. The web view holds one studio; operations change it and bump its
// version, selectors read it. Argument shapes:
//   learnerVaultDefaults   {profile? | editionKey?, systemLanguage?} -> document
//   mergeLearnerVault      {profile? | editionKey?, storedText: text|null, currentLanguage?, systemLanguage?} -> document
//   studioOpen             {profile? | editionKey?, systemLanguage?, bundles?: [TrackBundle]} -> status
//   studioStatus           {} -> {version, loaded, accountKey, editionId, activeTrackId}
//   studioLoadVault        {accountKey, storedText: text|null, editionId?} -> status + {discarded}
//   studioSwitchAccount    {accountKey} -> status + {previousAccountKey, guestDocumentText}
//   studioResetVault       {} -> status
//   studioSerializeVault   {} -> {accountKey, editionId, loaded, version, text (null while loading)}
//   studioTrackState       {trackId?} -> track state without its ledger, plus `ledgerLength`
//   studioVaultValue       {key} -> one top-level value of the document
//   recordEvidenceEvent    {event, now} -> op result (the common event path)
//   recordExploreCardV3    {operationId, now, cardId, nodeId, axisId, modality, rawInputU,
//                           duelPresentedSlot?, activeDwellMs?, afkCount?, postAfkMs?,
//                           wallDwellMs?, idleTailExceeded15s?} -> op result
//   submitQuizBatchV3      {operationId, now, nodeId, scene, answers, graduationFeelSliderU?} -> op result
//   recordNegativeFeedback {operationId, now, nodeId, action, cardId, targetItemId} -> op result
//   overrideNodeSubjectiveSlot {operationId, now, nodeId, slot, value, styleDimensionId?} -> op result
//   voteNodeCampWanted     {operationId, now, nodeId} -> op result
//   recordCampGraduationEvent {operationId, now, nodeId} -> op result
//   undoLastSwipe          {operationId, now} -> op result + {undoneCardId, undoneNodeId}
//   updatePersonKernel     {patch} -> op result + {kernelPatch}
//   advanceExplorationGroup {} -> op result
// An op result is {ok, error?, version}; operation failures are values, not
// dispatcher errors, so the UI can show their text.
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "client/edition_profile.h"
#include "shell/studio.h"

#include <memory>

namespace studio {
namespace {

Json profile_arg(const Json& args) {
  const Json& given = object_or_empty(args, "profile");
  if (!given.empty()) return given;
  auto key = optional_string(args, "editionKey");
  return resolve_edition_profile(key ? std::optional<std::string_view>(*key) : std::nullopt);
}

std::unique_ptr<Studio>& studio_slot() {
  static std::unique_ptr<Studio> instance;
  return instance;
}

Studio& shared_studio() {
  auto& slot = studio_slot();
  if (!slot) slot = std::make_unique<Studio>(resolve_edition_profile(std::nullopt));
  return *slot;
}

Json status(const Studio& s) {
  return Json{{"version", s.version()},
              {"loaded", s.loaded()},
              {"accountKey", s.account_key()},
              {"editionId", s.edition_id()},
              {"activeTrackId", s.vault().activeTrackId()}};
}

std::optional<std::string_view> stored_text_arg(const Json& args) {
  const Json* text = member(args, "storedText");
  if (!is_text(text)) return std::nullopt;
  return std::string_view(text->get_ref<const std::string&>());
}

using Op = OpResult (Studio::*)(const Json&);

void add_op(FunctionTable& table, const char* name, Op op) {
  table.add(name, [op](const Json& args) {
    Studio& s = shared_studio();
    return Outcome::value((s.*op)(args).to_json(s.version()));
  });
}

}  // namespace

void register_studio_functions(FunctionTable& table) {
  table.add("learnerVaultDefaults", [](const Json& args) {
    return Outcome::value(learner_vault_defaults(profile_arg(args), string_or(args, "systemLanguage")));
  });
  table.add("mergeLearnerVault", [](const Json& args) {
    return Outcome::value(
        merge_learner_vault(profile_arg(args), stored_text_arg(args), string_or(args, "currentLanguage"),
                            string_or(args, "systemLanguage")));
  });

  table.add("studioOpen", [](const Json& args) {
    auto fresh = std::make_unique<Studio>(profile_arg(args), string_or(args, "systemLanguage"));
    for (const auto& bundle : array_or_empty(args, "bundles")) {
      if (bundle.is_object()) fresh->add_bundle(bundle);
    }
    studio_slot() = std::move(fresh);
    return Outcome::value(status(shared_studio()));
  });
  table.add("studioStatus", [](const Json&) { return Outcome::value(status(shared_studio())); });
  table.add("studioLoadVault", [](const Json& args) {
    auto key = optional_string(args, "accountKey");
    if (!key || key->empty()) return Outcome::error("studioLoadVault needs a text `accountKey`.");
    Studio& s = shared_studio();
    // The answer of a load requested for another edition or account key than
    // the current one is stale: it is discarded.
    auto edition = optional_string(args, "editionId");
    const bool applied = (!edition || *edition == s.edition_id()) && s.load_vault(*key, stored_text_arg(args));
    Json out = status(s);
    out["discarded"] = !applied;
    return Outcome::value(std::move(out));
  });
  table.add("studioSwitchAccount", [](const Json& args) {
    auto key = optional_string(args, "accountKey");
    if (!key || key->empty()) return Outcome::error("studioSwitchAccount needs a text `accountKey`.");
    Studio& s = shared_studio();
    // A guest with queued evidence keeps its document, minus the queue, under "guest".
    Json guest_text = nullptr;
    if (s.loaded() && s.account_key() == "guest" && *key != "guest" && !s.vault().queue().events().empty()) {
      guest_text = s.vault().serialize(/*empty_queue=*/true);
    }
    std::string previous = s.begin_account_switch(*key);
    Json out = status(s);
    out["previousAccountKey"] = previous;
    out["guestDocumentText"] = std::move(guest_text);
    return Outcome::value(std::move(out));
  });
  table.add("studioResetVault", [](const Json&) {
    Studio& s = shared_studio();
    s.reset_vault();
    return Outcome::value(status(s));
  });
  table.add("studioSerializeVault", [](const Json&) {
    const Studio& s = shared_studio();
    Json out = Json{{"accountKey", s.account_key()},
                    {"editionId", s.edition_id()},
                    {"loaded", s.loaded()},
                    {"version", s.version()}};
    out["text"] = s.loaded() ? Json(s.serialize_vault()) : Json(nullptr);
    return Outcome::value(std::move(out));
  });
  table.add("studioTrackState", [](const Json& args) {
    const Studio& s = shared_studio();
    return Outcome::value(s.track_state_view(string_or(args, "trackId", s.vault().activeTrackId())));
  });
  table.add("studioVaultValue", [](const Json& args) {
    auto key = optional_string(args, "key");
    if (!key) return Outcome::error("studioVaultValue needs a text `key`.");
    const Studio& s = shared_studio();
    return Outcome::value(s.select("value:" + *key, [&]() -> Json {
      if (*key == "v3TrackStates") {
        Json out = Json::object();
        for (const auto& [id, track] : s.vault().tracks()) out[id] = s.track_state_view(id);
        return out;
      }
      if (*key == "pendingEvidenceQueue") {
        Json out = Json::array();
        for (const auto& e : s.vault().queue().events()) out.push_back(e);
        return out;
      }
      return s.vault().value(*key);
    }));
  });

  table.add("recordEvidenceEvent", [](const Json& args) {
    const Json& event = object_or_empty(args, "event");
    if (trim_text(string_or(event, "operationId")).empty()) {
      return Outcome::error("recordEvidenceEvent needs an `event` with an `operationId`.");
    }
    // Such an event could never be saved: writing it would exhaust the stack.
    if (nests_deeper_than(event, kVaultMaxDepth - 4)) {
      return Outcome::error("recordEvidenceEvent: the event nests too deeply.");
    }
    Studio& s = shared_studio();
    return Outcome::value(s.record_event(event, number_or(args, "now", 0)).to_json(s.version()));
  });
  add_op(table, "recordExploreCardV3", &Studio::record_explore_card);
  add_op(table, "submitQuizBatchV3", &Studio::submit_quiz_batch);
  add_op(table, "recordNegativeFeedback", &Studio::record_negative_feedback);
  add_op(table, "overrideNodeSubjectiveSlot", &Studio::override_node_subjective_slot);
  add_op(table, "voteNodeCampWanted", &Studio::vote_node_camp_wanted);
  add_op(table, "recordCampGraduationEvent", &Studio::record_camp_graduation_event);
  add_op(table, "undoLastSwipe", &Studio::undo_last_swipe);
  add_op(table, "updatePersonKernel", &Studio::update_person_kernel);
  table.add("advanceExplorationGroup", [](const Json&) {
    Studio& s = shared_studio();
    return Outcome::value(s.advance_exploration_group().to_json(s.version()));
  });
}

}  // namespace studio
