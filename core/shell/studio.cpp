/*
 * Runs the studio's learner state: one vault for the chosen account key, catalogs per track,
 * learner operations and cached selectors. Most operations check their args, build an event
 * stamped with the caller's operation id, the active track and an ISO time, and pass it through
 * record_event. There it enters the track's reducer state and the evidence queue, and then
 * changed() runs. Catalogs come from added bundles first and built-in bundles second, each built
 * once and shared. select caches derived views in cache_, and select_lasting holds views derived
 * from bundles, which add_bundle clears.
 */
#include "shell/studio.h"

#include "api/clamp_and_trim.h"
#include "engine/iso_time.h"
#include "engine/learner_reducer.h"
#include "engine/track_bundle.h"

#include <algorithm>
#include <cmath>

namespace studio {
namespace {

using learner::LearnerCatalog;

// These texts are returned as operation errors and shown to the learner as they are.
constexpr const char* kNothingToUndo = "当前没有可返回的上一张卡片。";
constexpr const char* kNoAnswers = "请先完成本题选择。";

// Operations need a caller-made operation id and time: the core has neither
// randomness nor a clock.
Result<void> require_identity(const Json& args, std::string_view op) {
  // A blank or whitespace-only id fails. now must be a finite number, so NaN, infinity or a
  // numeric string are refused.
  if (trim_text(string_or(args, "operationId")).empty()) {
    return Error{std::string(op) + " needs a text `operationId`."};
  }
  const Json* now = member(args, "now");
  if (now == nullptr || !now->is_number() || !std::isfinite(now->get<double>())) {
    return Error{std::string(op) + " needs a number `now` (epoch ms)."};
  }
  return {};
}

// True only for a text value equal to want; a missing key or a number never matches.
bool text_is(const Json& obj, std::string_view key, std::string_view want) {
  const Json* v = member(obj, key);
  return is_text(v) && v->get_ref<const std::string&>() == want;
}

// Absent or non-number values are left out of the event, not written as defaults.
void copy_if_number(const Json& from, Json& to, const char* key) {
  if (auto v = optional_number(from, key)) to[key] = js_number(*v);
}

}  // namespace

Studio::Studio(Json profile, std::string system_language)
    : profile_(profile.is_object() ? std::move(profile) : Json::object()), system_language_(std::move(system_language)) {
  // The studio starts on a default vault before any account is loaded.
  vault_ = LearnerVault::from_document(learner_vault_defaults(profile_, system_language_));
}

void Studio::add_bundle(const Json& bundle) {
  // The catalog is built first to read the track id; a bundle without one is dropped before any
  // state changes.
  auto catalog = std::make_shared<const LearnerCatalog>(bundle);
  if (catalog->trackId().empty()) return;
  // A later bundle for the same track replaces the earlier one, and the registry is rebuilt from
  // all added bundles.
  added_bundles_[catalog->trackId()] = bundle;
  registry_ = TrackRegistry::from_json(added_bundles_);
  lasting_cache_.clear();  // derived from the bundles
  catalogs_[catalog->trackId()] = std::move(catalog);
  changed();
}

const LearnerCatalog& Studio::catalog(std::string_view track_id) const {
  const std::string id(track_id);
  // Added catalogs take precedence. A track with no built-in bundle gets a catalog built from an
  // empty object, cached in the mutable map, so each unknown id is built only once.
  if (auto it = catalogs_.find(id); it != catalogs_.end()) return *it->second;
  auto& slot = builtin_catalogs_[id];
  if (!slot) {
    const TrackBundle* bundle = builtin_track_bundle(id);
    slot = std::make_shared<const LearnerCatalog>(bundle != nullptr ? bundle->doc : Json::object());
  }
  return *slot;
}

// --- the vault document ---------------------------------------------------------

bool Studio::load_vault(std::string account_key, std::optional<std::string_view> stored_text) {
  // A slow answer for a key the learner has since left must not replace the
  // document of the current one.
  if (key_chosen_ && account_key != account_key_) return false;
  // The current preferred language is read before the old document is replaced, so it can carry
  // into the loaded one.
  const std::string current_language = string_or(vault_.doc(), "preferredLanguage");
  vault_ = LearnerVault::load(profile_, stored_text, current_language, system_language_);
  // Loading fixes the key: later loads for other keys are refused until begin_account_switch names
  // them.
  account_key_ = std::move(account_key);
  key_chosen_ = true;
  loaded_ = true;
  changed();
  return true;
}

// Sets the new key at once and marks the vault unloaded, but leaves the document as it is until
// load_vault. The old key is returned so the caller can save under it. Account caches are cleared
// only when the key really changes.
std::string Studio::begin_account_switch(std::string account_key) {
  std::string previous = std::move(account_key_);
  account_key_ = std::move(account_key);
  key_chosen_ = true;
  loaded_ = false;
  if (previous != account_key_) run_.clear_account_caches();
  changed();
  return previous;
}

void Studio::reset_vault() {
  // Keeps the account key and the loaded flag; only the document returns to the edition's
  // defaults.
  vault_ = LearnerVault::from_document(learner_vault_defaults(profile_, system_language_));
  changed();
}

// --- operations -------------------------------------------------------------------

Json Studio::base_event(std::string_view kind, const Json& args, std::string_view node_id) const {
  Json ev = Json::object();
  // Stores the trimmed id, the same value require_identity checked; callers validate now before
  // this reads it.
  ev["operationId"] = trim_text(string_or(args, "operationId"));
  ev["eventKind"] = std::string(kind);
  ev["trackId"] = vault_.activeTrackId();
  ev["nodeId"] = std::string(node_id);
  ev["createdAt"] = format_iso_ms(number_or(args, "now", 0));
  return ev;
}

Result<void> Studio::record_event(Json event, double now) {
  // An event without a trackId is filed under the active track and stamped with it before
  // ingestion.
  std::string track_id = string_or(event, "trackId");
  if (track_id.empty()) {
    track_id = vault_.activeTrackId();
    event["trackId"] = track_id;
  }
  const LearnerCatalog& cat = catalog(track_id);
  TrackState& track = vault_.track(track_id);
  // Ingestion uses the catalog of the event's own track, which need not be the active one.
  learner::ingest_events(cat, track, {event}, now);

  // Work-and-business tracks let style answers shape the person kernel.
  if (string_or(event, "eventKind") == "explore_card" &&
      catalog(vault_.activeTrackId()).metaDomain() == "WORK_BUSINESS" && !track.styleStates.empty()) {
    // For explore_card on a work-business active track, each style slot's mean is copied into the
    // kernel's priors under the dimension text after its first colon, e.g. "tone:direct" becomes
    // "direct". Slots without a mean are skipped.
    PersonKernel kernel = vault_.kernel();
    for (const auto& [dimension, slot] : track.styleStates) {
      auto mean = learner::slot_mean(&slot);
      if (!mean) continue;
      const auto colon = dimension.find(':');
      kernel.workBusinessStylePriors.set(colon == std::string::npos ? dimension : dimension.substr(colon + 1), *mean);
    }
    vault_.set_kernel(kernel);
  }
  // The queue keeps one event per operation id; a repeated id is not queued again.
  vault_.queue().push(std::move(event));
  changed();
  return {};
}

Result<void> Studio::record_explore_card(const Json& args) {
  if (auto identity = require_identity(args, "recordExploreCardV3"); !identity) return identity.error();
  const std::string card_id = trim_text(string_or(args, "cardId"));
  if (card_id.empty()) return Error{"recordExploreCardV3 needs a text `cardId`."};
  const double now = number_or(args, "now", 0);
  const std::string node_id = string_or(args, "nodeId");
  Json ev = base_event("explore_card", args, node_id);
  ev["cardId"] = card_id;
  ev["modality"] = string_or(args, "modality");
  // Clamped to [0, 1], with 0.5 when absent; the same u feeds both the event and the log entry's
  // stop.
  const double u = clamp01(number_or(args, "rawInputU", 0.5));
  ev["rawInputU"] = js_number(u);
  if (auto slot = optional_string(args, "duelPresentedSlot")) ev["duelPresentedSlot"] = *slot;
  copy_if_number(args, ev, "activeDwellMs");
  // A negative AFK count becomes 0.
  ev["afkCount"] = js_number(std::max(0.0, number_or(args, "afkCount", 0)));
  copy_if_number(args, ev, "postAfkMs");
  copy_if_number(args, ev, "wallDwellMs");
  if (const Json* idle = member(args, "idleTailExceeded15s"); idle != nullptr && idle->is_boolean()) {
    ev["idleTailExceeded15s"] = *idle;
  }
  // Read before record_event, so the log entry names the same track the event was filed under.
  const std::string track_id = vault_.activeTrackId();
  record_event(std::move(ev), now);

  // The explore log keeps one entry per card and track, newest last; every
  // earlier entry of the card goes (a merged guest log may hold several).
  Json* swipes = vault_.mutable_value("swipes");
  if (swipes == nullptr || !swipes->is_array()) {
    vault_.set_value("swipes", Json::array());
    swipes = vault_.mutable_value("swipes");
  }
  auto& entries = swipes->get_ref<Json::array_t&>();
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const Json& entry) {
                                 return text_is(entry, "cardId", card_id) && text_is(entry, "trackId", track_id);
                               }),
                entries.end());
  // Maps u to a stop from 5 down to 1, rounding halves up: u=1 gives 1, u=0 gives 5, and u=0.625
  // gives 1+1.5=2.5, floor(3.0)=3.
  const double stop = std::clamp(std::floor(1 + (1 - u) * 4 + 0.5), 1.0, 5.0);
  swipes->push_back(Json{{"cardId", card_id},
                         {"trackId", track_id},
                         {"axisId", string_or(args, "axisId")},
                         {"nodeId", node_id},
                         {"stop", js_number(stop)},
                         {"rawU", js_number(u)},
                         {"timestamp", format_iso_ms(now)}});
  return {};
}

Result<void> Studio::submit_quiz_batch(const Json& args) {
  // Answers without a text questionId are dropped and non-text option ids are removed; an answer
  // left with no options still counts.
  const Json& answers = array_or_empty(args, "answers");
  Json clean = Json::array();
  for (const auto& a : answers) {
    auto qid = optional_string(a, "questionId");
    if (!qid) continue;
    Json ids = Json::array();
    for (const auto& id : array_or_empty(a, "selectedOptionIds")) {
      if (id.is_string()) ids.push_back(id);
    }
    clean.push_back(Json{{"questionId", *qid}, {"selectedOptionIds", std::move(ids)}});
  }
  // An empty answer set is refused before the identity check, so it reports the missing-answers
  // text even when there is no operation id.
  if (clean.empty()) return Error{kNoAnswers};
  if (auto identity = require_identity(args, "submitQuizBatchV3"); !identity) return identity.error();
  const double now = number_or(args, "now", 0);
  Json ev = base_event("quiz_batch", args, string_or(args, "nodeId"));
  // The session id comes from now alone, so two batches in the same millisecond share it.
  ev["sessionId"] = "quiz-" + std::to_string(saturated_integer(now));
  std::string scene = string_or(args, "scene");
  // A missing or empty scene is recorded as diagnostic.
  ev["quizScene"] = scene.empty() ? "diagnostic" : scene;
  ev["quizAnswers"] = std::move(clean);
  if (auto feel = optional_number(args, "graduationFeelSliderU")) ev["graduationFeelSliderU"] = js_number(clamp01(*feel));
  return record_event(std::move(ev), now);
}

Result<void> Studio::record_negative_feedback(const Json& args) {
  if (auto identity = require_identity(args, "recordNegativeFeedback"); !identity) return identity.error();
  const std::string action = string_or(args, "action");
  const std::string card = string_or(args, "cardId");
  const std::string target = string_or(args, "targetItemId");
  // For UNCLEAR_CARD, either id fills the other when it is empty.
  const bool unclear = action == "UNCLEAR_CARD";
  Json ev = base_event("negative_feedback", args, string_or(args, "nodeId"));
  ev["feedbackAction"] = action;
  ev["cardId"] = unclear && card.empty() ? target : card;
  ev["targetItemId"] = unclear && target.empty() ? card : target;
  const std::string logged_card = ev["cardId"].get<std::string>();
  record_event(std::move(ev), number_or(args, "now", 0));
  // After an unclear-card report, every log entry of that card is removed on all tracks, whereas
  // record_explore_card removes only the active track's entries.
  if (unclear && !logged_card.empty() && vault_.value("swipes").is_array()) {
    Json kept = Json::array();
    for (const auto& entry : vault_.value("swipes")) {
      if (string_or(entry, "cardId") != logged_card) kept.push_back(entry);
    }
    vault_.set_value("swipes", std::move(kept));
  }
  return {};
}

Result<void> Studio::override_node_subjective_slot(const Json& args) {
  if (auto identity = require_identity(args, "overrideNodeSubjectiveSlot"); !identity) return identity.error();
  Json ev = base_event("user_override", args, string_or(args, "nodeId"));
  ev["overrideSlot"] = string_or(args, "slot");
  // A missing value leaves overrideValue out, and a present one is clamped to [0, 1];
  // styleDimensionId is always written, as null when absent.
  if (auto v = optional_number(args, "value")) ev["overrideValue"] = js_number(clamp01(*v));
  auto dimension = optional_string(args, "styleDimensionId");
  ev["styleDimensionId"] = dimension ? Json(*dimension) : Json(nullptr);
  return record_event(std::move(ev), number_or(args, "now", 0));
}

Result<void> Studio::vote_node_camp_wanted(const Json& args) {
  if (auto identity = require_identity(args, "voteNodeCampWanted"); !identity) return identity.error();
  const std::string node_id = string_or(args, "nodeId");
  if (node_id.empty()) return Error{"voteNodeCampWanted needs a text `nodeId`."};
  // A direct write: the vote is queued for the backend but not entered into the ledger.
  vault_.track(vault_.activeTrackId()).node(node_id).campWantedVoted = true;
  // Queued under the active track; no reducer ingestion or kernel update runs for it.
  vault_.queue().push(base_event("want_camp_vote", args, node_id));
  changed();
  return {};
}

Result<void> Studio::record_camp_graduation_event(const Json& args) {
  const std::string node_id = string_or(args, "nodeId");
  // No node id is a silent success, checked before identity, so nothing is recorded and no error
  // is shown.
  if (node_id.empty()) return {};
  if (auto identity = require_identity(args, "recordCampGraduationEvent"); !identity) return identity.error();
  return record_event(base_event("camp_graduation", args, node_id), number_or(args, "now", 0));
}

Result<UndoneCard> Studio::undo_last_swipe(const Json& args) {
  if (auto identity = require_identity(args, "undoLastSwipe"); !identity) return identity.error();
  const std::string track_id = vault_.activeTrackId();
  TrackState* track = vault_.tracks().find(track_id);
  if (track == nullptr) return Error{kNothingToUndo};
  // The undo also prunes the track's ledger; if nothing is restored, the log and the queue stay
  // unchanged.
  const auto undone = learner::undo_last_card(*track, number_or(args, "now", 0), /*prune_ledger=*/true);
  if (!undone.restored) return Error{kNothingToUndo};

  if (Json* swipes = vault_.mutable_value("swipes"); swipes != nullptr && swipes->is_array()) {
    // Walks from the end so that only the newest log entry of the active track is dropped.
    for (size_t i = swipes->size(); i-- > 0;) {
      if (text_is((*swipes)[i], "trackId", track_id)) {
        swipes->erase(i);
        break;
      }
    }
  }
  Json ev = base_event("undo_card", args, undone.undoneNodeId);
  ev["cardId"] = undone.undoneCardId;
  // Goes to the queue directly, not through record_event.
  vault_.queue().push(std::move(ev));
  changed();
  return UndoneCard{undone.undoneCardId, undone.undoneNodeId};
}

Result<PersonKernel> Studio::update_person_kernel(const Json& args) {
  const Json& patch = object_or_empty(args, "patch");
  const Json& stored = vault_.value("personKernel");
  // With no stored kernel object the patch starts from a blank kernel focused on the active track;
  // otherwise it starts from the stored kernel.
  PersonKernel kernel = stored.is_object() ? vault_.kernel() : PersonKernel{};
  if (!stored.is_object()) kernel.primaryFocusTrackId = vault_.activeTrackId();
  auto text_list = [](const Json& list) {
    std::vector<std::string> out;
    for (const auto& v : list) {
      if (v.is_string()) out.push_back(v.get<std::string>());
    }
    return out;
  };
  // Each field changes only when the patch holds the right type; non-text items in a role list are
  // dropped.
  if (const Json* v = member(patch, "activeRoles"); v != nullptr && v->is_array()) kernel.activeRoles = text_list(*v);
  if (const Json* v = member(patch, "mutedRoles"); v != nullptr && v->is_array()) kernel.mutedRoles = text_list(*v);
  if (const Json* v = member(patch, "rolesConfirmed"); v != nullptr && v->is_boolean()) kernel.rolesConfirmed = v->get<bool>();
  if (auto v = optional_string(patch, "primaryFocusTrackId")) kernel.primaryFocusTrackId = *v;
  vault_.set_kernel(kernel);
  changed();
  return kernel;
}

Result<void> Studio::advance_exploration_group() {
  TrackState& track = vault_.track(vault_.activeTrackId());
  // Moves to the next act and restarts the act's completion count; no upper bound is checked here.
  track.currentActIndex += 1;
  track.actCompletedCount = 0;
  changed();
  return {};
}

// --- selectors ------------------------------------------------------------------------

const Json& Studio::select(const std::string& key, const std::function<Json()>& compute) const {
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  // The first call for a key computes and stores the value; later calls return the stored one
  // without calling compute.
  return cache_.emplace(key, compute()).first->second;
}

const Json& Studio::select_lasting(const std::string& key, const std::function<Json()>& compute) const {
  auto it = lasting_cache_.find(key);
  if (it != lasting_cache_.end()) return it->second;
  // The same lookup, over the bundle-derived cache that add_bundle clears.
  return lasting_cache_.emplace(key, compute()).first->second;
}

const Json& Studio::track_state_view(const std::string& track_id) const {
  return select("trackState:" + track_id, [&] {
    const TrackState* t = vault_.tracks().find(track_id);
    // A track with no state yet is shown as a fresh one with ledgerLength 0, without adding it to
    // the vault.
    const TrackState fresh = learner::fresh_track_state(track_id);
    Json view = to_json(t != nullptr ? *t : fresh, {/*include_ledger=*/false});
    // The view leaves the ledger out and reports only its event count.
    view["ledgerLength"] = (t != nullptr ? t->ledger.events().size() : 0);
    return view;
  });
}

}  // namespace studio
