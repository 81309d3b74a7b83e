// Dispatcher entries of the learner vault document and of the studio's state
// object. The web view holds one studio; operations change it and bump its
// version, selectors read it. Argument shapes:
//   learnerVaultDefaults   {profile? | editionKey?, systemLanguage?} -> document
//   mergeLearnerVault      {profile? | editionKey?, storedText: text|null, currentLanguage?, systemLanguage?} -> document
//   studioOpen             {profile? | editionKey?, systemLanguage?, bundles?: [TrackBundle]} -> status
//   studioStatus           {} -> {version, loaded, accountKey, editionId, activeTrackId}
//   studioLoadVault        {accountKey, storedText: text|null, editionId?} -> status + {discarded, unreadable}
//                          (unreadable: the stored text gave the defaults; keep it aside before saving)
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
//   studioSetPreferences   {privacyBlurEnabled?, preferredLanguage?, activeTrackId?, dailyReminderTime?} -> op result
//   studioProgressCounts   {trackId?, now, timezoneOffset?} -> {swipesToday, artifacts, growthRecords, completedCampDays}
// An op result is {ok, error?, version}; operation failures are values, not
// dispatcher errors, so the UI can show their text.
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "client/edition_profile.h"
#include "shell/formatting.h"
#include "shell/op_answer.h"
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

using Op = Result<void> (Studio::*)(const Json&);

void add_op(FunctionTable& table, const char* name, Op op) {
  table.add(name, [op](const Json& args) -> CoreResult {
    Studio& s = shared_studio();
    const Result<void> done = (s.*op)(args);
    return op_answer(done, s.version());
  });
}

}  // namespace

Studio& shared_studio() {
  auto& slot = studio_slot();
  if (!slot) slot = std::make_unique<Studio>(resolve_edition_profile(std::nullopt));
  return *slot;
}

void register_studio_functions(FunctionTable& table) {
  table.add("learnerVaultDefaults", [](const Json& args) -> CoreResult {
    return learner_vault_defaults(profile_arg(args), string_or(args, "systemLanguage"));
  });
  table.add("mergeLearnerVault", [](const Json& args) -> CoreResult {
    return merge_learner_vault(profile_arg(args), stored_text_arg(args), string_or(args, "currentLanguage"),
                               string_or(args, "systemLanguage"));
  });

  table.add("studioOpen", [](const Json& args) -> CoreResult {
    auto fresh = std::make_unique<Studio>(profile_arg(args), string_or(args, "systemLanguage"));
    for (const auto& bundle : array_or_empty(args, "bundles")) {
      if (bundle.is_object()) fresh->add_bundle(bundle);
    }
    studio_slot() = std::move(fresh);
    return status(shared_studio());
  });
  table.add("studioStatus", [](const Json&) -> CoreResult { return status(shared_studio()); });
  table.add("studioLoadVault", [](const Json& args) -> CoreResult {
    auto key = optional_string(args, "accountKey");
    if (!key || key->empty()) return Error{"studioLoadVault needs a text `accountKey`."};
    Studio& s = shared_studio();
    // The answer of a load requested for another edition or account key than
    // the current one is stale: it is discarded.
    auto edition = optional_string(args, "editionId");
    const bool applied = (!edition || *edition == s.edition_id()) && s.load_vault(*key, stored_text_arg(args));
    Json out = status(s);
    out["discarded"] = !applied;
    out["unreadable"] = applied && s.vault().from_unreadable_text();
    return out;
  });
  table.add("studioSwitchAccount", [](const Json& args) -> CoreResult {
    auto key = optional_string(args, "accountKey");
    if (!key || key->empty()) return Error{"studioSwitchAccount needs a text `accountKey`."};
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
    return out;
  });
  table.add("studioResetVault", [](const Json&) -> CoreResult {
    Studio& s = shared_studio();
    s.reset_vault();
    return status(s);
  });
  table.add("studioSerializeVault", [](const Json&) -> CoreResult {
    const Studio& s = shared_studio();
    Json out = Json{{"accountKey", s.account_key()},
                    {"editionId", s.edition_id()},
                    {"loaded", s.loaded()},
                    {"version", s.version()}};
    out["text"] = s.loaded() ? Json(s.serialize_vault()) : Json(nullptr);
    return out;
  });
  table.add("studioTrackState", [](const Json& args) -> CoreResult {
    const Studio& s = shared_studio();
    return s.track_state_view(string_or(args, "trackId", s.vault().activeTrackId()));
  });
  table.add("studioVaultValue", [](const Json& args) -> CoreResult {
    auto key = optional_string(args, "key");
    if (!key) return Error{"studioVaultValue needs a text `key`."};
    const Studio& s = shared_studio();
    return s.select("value:" + *key, [&]() -> Json {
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
    });
  });

  table.add("recordEvidenceEvent", [](const Json& args) -> CoreResult {
    const Json& event = object_or_empty(args, "event");
    if (trim_text(string_or(event, "operationId")).empty()) {
      return Error{"recordEvidenceEvent needs an `event` with an `operationId`."};
    }
    // Such an event could never be saved: writing it would exhaust the stack.
    if (nests_deeper_than(event, kVaultMaxDepth - 4)) {
      return Error{"recordEvidenceEvent: the event nests too deeply."};
    }
    Studio& s = shared_studio();
    const Result<void> done = s.record_event(event, number_or(args, "now", 0));
    return op_answer(done, s.version());
  });
  add_op(table, "recordExploreCardV3", &Studio::record_explore_card);
  add_op(table, "submitQuizBatchV3", &Studio::submit_quiz_batch);
  add_op(table, "recordNegativeFeedback", &Studio::record_negative_feedback);
  add_op(table, "overrideNodeSubjectiveSlot", &Studio::override_node_subjective_slot);
  add_op(table, "voteNodeCampWanted", &Studio::vote_node_camp_wanted);
  add_op(table, "recordCampGraduationEvent", &Studio::record_camp_graduation_event);
  add_op(table, "studioSetPreferences", &Studio::set_preferences);
  table.add("studioProgressCounts", [](const Json& args) -> CoreResult {
    const Studio& s = shared_studio();
    const std::string track = string_or(args, "trackId", s.vault().activeTrackId());
    const auto now = static_cast<std::int64_t>(number_or(args, "now", 0));
    const long long offset = integer_or(args, "timezoneOffset", 0);
    const int tz = (offset >= -24 * 60 && offset <= 24 * 60) ? static_cast<int>(offset) : 0;
    const std::string today = date_key(Json(now), now, tz);
    const std::string cache_key = "progress:" + track + ":" + today + ":" + std::to_string(tz);
    return s.select(cache_key, [&]() -> Json {
      long long swipes = 0;
      for (const auto& swipe : s.vault().value("swipes")) {
        if (string_or(swipe, "trackId") != track) continue;
        const Json* at = member(swipe, "timestamp");
        // A swipe whose time cannot be read counts for no day.
        if (at == nullptr || !read_time(*at, tz)) continue;
        if (date_key(*at, now, tz) == today) ++swipes;
      }
      auto size_of = [&](const char* key) {
        const Json& v = s.vault().value(key);
        return (v.is_array() || v.is_object()) ? static_cast<long long>(v.size()) : 0LL;
      };
      return Json{{"swipesToday", swipes},
                  {"artifacts", size_of("artifacts")},
                  {"growthRecords", size_of("growthRecords")},
                  {"completedCampDays", size_of("completedDayIds")}};
    });
  });
  table.add("undoLastSwipe", [](const Json& args) -> CoreResult {
    Studio& s = shared_studio();
    const Result<UndoneCard> undone = s.undo_last_swipe(args);
    Json fields = Json::object();
    if (undone) fields = Json{{"undoneCardId", undone->cardId}, {"undoneNodeId", undone->nodeId}};
    return op_answer(undone, s.version(), fields);
  });
  table.add("updatePersonKernel", [](const Json& args) -> CoreResult {
    Studio& s = shared_studio();
    const Result<PersonKernel> kernel = s.update_person_kernel(args);
    Json fields = Json::object();
    if (kernel) {
      // What the flush sends to the backend alongside the queued events.
      const Json k = to_json(*kernel);
      fields["kernelPatch"] = Json{{"activeRoles", k["activeRoles"]},
                                   {"mutedRoles", k["mutedRoles"]},
                                   {"primaryFocusTrackId", k["primaryFocusTrackId"]}};
    }
    return op_answer(kernel, s.version(), fields);
  });
  table.add("advanceExplorationGroup", [](const Json&) -> CoreResult {
    Studio& s = shared_studio();
    const Result<void> done = s.advance_exploration_group();
    return op_answer(done, s.version());
  });
}

}  // namespace studio
