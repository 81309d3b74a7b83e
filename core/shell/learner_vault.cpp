/*
 * Loads, holds and saves the learner's vault, one JSON document per learner. Stored text is merged
 * over defaults derived from the edition profile, keeping only values whose shape matches the
 * default, and then build moves the per-track states and the pending-evidence queue out into typed
 * members. doc_ keeps a null placeholder at those two keys, so serialize writes the remaining keys
 * in their stored order and splices the tracks and the queue's pre-dumped text in at their places.
 * Callers reach the other keys through value, set_value and mutable_value, none of which can touch
 * the two extracted keys. The track states and the queue are changed through track() and the queue
 * instead.
 */
#include "shell/learner_vault.h"

#include "client/edition_profile.h"
#include "engine/learner_reducer.h"
#include "engine/track_record_texts.h"
#include "shell/lenient_json_text.h"
#include "shell/vault_text_reader.h"

#include <cmath>

namespace studio {
namespace {

// These two keys live in tracks_ and queue_ rather than doc_. In doc_ they only mark where
// serialize writes them.
constexpr std::string_view kTrackStatesKey = "v3TrackStates";
constexpr std::string_view kQueueKey = "pendingEvidenceQueue";

// Whether a stored value may replace the default of its key.
bool same_shape(const Json& fallback, const Json& stored, std::string_view key) {
  // These two defaults are null or objects, so null must also be accepted for them.
  if (key == "personKernel") return stored.is_object() || stored.is_null();
  if (key == "preferredGrowthAxisId") return stored.is_string() || stored.is_null();
  if (fallback.is_string()) return stored.is_string();
  if (fallback.is_boolean()) return stored.is_boolean();
  // Stored numbers must be finite, or the default is kept.
  if (fallback.is_number()) return stored.is_number() && std::isfinite(stored.get<double>());
  if (fallback.is_array()) return stored.is_array();
  if (fallback.is_object()) return stored.is_object();
  // When the default is null, any stored value is accepted.
  return true;
}

// Keys whose default is "absent" but whose shape is still known.
bool known_optional_shape(std::string_view key, const Json& stored) {
  // Keys with no default are kept as stored. The one exception is coachThreadIds, which is kept
  // only when it is an object.
  if (key == "coachThreadIds") return stored.is_object();
  return true;
}

TrackState track_from_stored(Json&& stored, const std::string& id) {
  // Steal the ledger rather than copy it: it is most of a long-used vault.
  Json ledger = Json::array();
  if (stored.is_object()) {
    auto it = stored.find("eventLedger");
    if (it != stored.end() && it->is_array()) {
      ledger = std::move(*it);
      *it = Json::array();
    }
  }
  TrackState t = track_from_json(stored, id);
  for (auto& e : ledger) {
    if (!e.is_object()) continue;
    // Entries that are not objects are skipped. The operation id is trimmed, and an event with no
    // readable time is stamped 0.
    t.ledger.append(LedgerEvent::from_json(e, trim_text(string_or(e, "operationId")), event_time(e).value_or(0)));
    e = nullptr;  // release the parsed event as soon as its text is kept
  }
  return t;
}

}  // namespace

// Walks the value with an explicit stack instead of recursion, so deep input cannot exhaust the
// call stack. Arrays and objects count as levels and scalars do not. With levels = 2, [[1]] is
// false and [[[]]] is true.
bool nests_deeper_than(const Json& value, int levels) {
  std::vector<std::pair<const Json*, int>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [v, level] = pending.back();
    pending.pop_back();
    // Scalars are skipped before the level test, so only containers can exceed the limit.
    if (!v->is_structured()) continue;
    if (level > levels) return true;
    for (const auto& child : *v) pending.emplace_back(&child, level + 1);
  }
  return false;
}

std::string edition_default_track(const Json& profile) {
  const Json& mode = object_or_empty(profile, "trackMode");
  // A locked track mode wins only when it names a track. Otherwise defaultTrack is used, and then
  // "communication".
  if (string_or(mode, "kind") == "locked") {
    std::string locked = string_or(mode, "lockedTrack");
    if (!locked.empty()) return locked;
  }
  std::string fallback = string_or(mode, "defaultTrack");
  return fallback.empty() ? "communication" : fallback;
}

// Every key a vault may hold is seeded here, because merge_parsed_vault keeps a stored value only
// when its default's shape allows it.
Json learner_vault_defaults(const Json& profile, std::string_view system_language) {
  const std::string track = edition_default_track(profile);
  PersonKernel kernel;
  kernel.primaryFocusTrackId = track;
  Json d = Json::object();
  d["activeTrackId"] = track;
  d["preferredLanguage"] = initial_locale(object_or_empty(profile, "localePolicy"), system_language);
  d["personKernel"] = to_json(kernel);
  // These are placeholders that build() moves out of the document.
  d["v3TrackStates"] = Json::object();
  d["pendingEvidenceQueue"] = Json::array();
  d["byodSources"] = Json::array();
  d["privacyBlurEnabled"] = false;
  d["swipes"] = Json::array();
  d["quizScores"] = Json::object();
  d["quizChoices"] = Json::object();
  d["growthRecords"] = Json::object();
  d["dailyNotes"] = Json::object();
  // The null default lets same_shape accept either a string or null here.
  d["preferredGrowthAxisId"] = nullptr;
  d["enrolledCampIds"] = Json::array();
  d["completedDayIds"] = Json::array();
  d["graduatedCampDates"] = Json::object();
  d["campInitialDrafts"] = Json::object();
  d["campDrafts"] = Json::object();
  d["campFormDrafts"] = Json::object();
  d["checkedCriteria"] = Json::object();
  d["sprintNotes"] = Json::object();
  d["completedSprintDates"] = Json::array();
  d["artifacts"] = Json::array();
  d["postCampReviews"] = Json::array();
  d["coachThreads"] = Json::object();
  d["proPassActive"] = false;
  d["campCreditsRemaining"] = 0;
  d["dailyReminderTime"] = "20:30";
  return d;
}

namespace {

Json merge_parsed_vault(const Json& profile, std::optional<Json> stored, std::string_view current_language,
                        std::string_view system_language) {
  Json doc = learner_vault_defaults(profile, system_language);
  // A missing or non-object document gives the pure defaults.
  if (!stored || !stored->is_object()) return doc;
  // A snapshot, because doc is overwritten while the loop still compares against the original
  // defaults.
  const Json defaults = doc;
  std::optional<std::string> stored_track, stored_language;
  for (auto it = stored->begin(); it != stored->end(); ++it) {
    const std::string& key = it.key();
    // The track and the language are captured rather than copied, because the profile's locks
    // decide them after the loop.
    if (key == "activeTrackId") {
      if (it->is_string() && !it->get_ref<const std::string&>().empty()) stored_track = it->get<std::string>();
      continue;
    }
    if (key == "preferredLanguage") {
      if (it->is_string() && !it->get_ref<const std::string&>().empty()) stored_language = it->get<std::string>();
      continue;
    }
    const Json* fallback = member(defaults, key);
    // A value of the wrong shape is dropped and the default stays. For example, a string stored
    // under "swipes" does not replace the default array.
    if (fallback != nullptr ? !same_shape(*fallback, *it, key) : !known_optional_shape(key, *it)) continue;
    // Moves the value out of the stored copy this function owns, so large values are not
    // duplicated.
    doc[key] = std::move(it.value());
  }

  const Json& mode = object_or_empty(profile, "trackMode");
  if (string_or(mode, "kind") == "locked") {
    doc["activeTrackId"] = edition_default_track(profile);
  } else {
    // An unlocked edition keeps a non-empty stored track and otherwise falls back to the profile's
    // default.
    doc["activeTrackId"] = stored_track.value_or(edition_default_track(profile));
  }
  const Json& policy = object_or_empty(profile, "localePolicy");
  if (string_or(policy, "kind") == "locked") {
    // A locked locale ignores any stored language and uses fixedLocale, or "zh-Hans" when
    // fixedLocale is absent.
    doc["preferredLanguage"] = string_or(policy, "fixedLocale", "zh-Hans");
  } else if (stored_language) {
    doc["preferredLanguage"] = *stored_language;
  } else if (!current_language.empty()) {
    doc["preferredLanguage"] = std::string(current_language);
  }
  return doc;
}

}  // namespace

Json merge_learner_vault(const Json& profile, std::optional<std::string_view> stored_text,
                         std::string_view current_language, std::string_view system_language) {
  if (!stored_text) return learner_vault_defaults(profile, system_language);
  // Text nested deeper than kVaultMaxDepth is never parsed. The learner gets defaults instead.
  if (text_nests_deeper_than(*stored_text, kVaultMaxDepth)) return learner_vault_defaults(profile, system_language);
  std::optional<Json> parsed = parse_json(*stored_text);
  if (!parsed) {
    // Rarely taken: text with a lone surrogate or an overflowing number.
    if (auto mended = mend_json_text(*stored_text)) parsed = parse_json(*mended);
  }
  // If even the mended text failed to parse, parsed is empty and the merge returns defaults.
  return merge_parsed_vault(profile, std::move(parsed), current_language, system_language);
}

// --- EvidenceQueue ------------------------------------------------------------

bool EvidenceQueue::push(Json event) {
  // Events are deduplicated by trimmed operationId. An event with no id is always accepted.
  std::string id = trim_text(string_or(event, "operationId"));
  if (!id.empty() && !ids_.insert(id).second) return false;
  // text_ mirrors events_ as their dumps joined by commas, so serialize can splice it in without
  // dumping again.
  if (!events_.empty()) text_ += ',';
  // Uses the replace handler, so invalid UTF-8 in an event does not stop it from being stored.
  text_ += event.dump(-1, ' ', false, Json::error_handler_t::replace);
  events_.push_back(std::move(event));
  return true;
}

void EvidenceQueue::clear() {
  // All three members are reset together to keep text_ and ids_ in step with events_.
  events_.clear();
  text_.clear();
  ids_.clear();
}

// --- LearnerVault ---------------------------------------------------------------

LearnerVault LearnerVault::from_document(Json doc) { return build(std::move(doc), nullptr); }

LearnerVault LearnerVault::load(const Json& profile, std::optional<std::string_view> stored_text,
                                std::string_view current_language, std::string_view system_language) {
  if (!stored_text) return from_document(learner_vault_defaults(profile, system_language));
  // The reader returns the document and the per-track ledgers separately.
  std::optional<VaultText> read = read_vault_text(*stored_text);
  if (!read || !read->doc.is_object()) {
    LearnerVault defaults = from_document(learner_vault_defaults(profile, system_language));
    // The flag lets callers tell a fresh vault apart from stored text that could not be read.
    defaults.from_unreadable_text_ = true;
    return defaults;
  }
  // Merging applies the defaults and the profile's locks. build then takes out the tracks and the
  // queue and attaches the ledgers read apart from the document.
  LearnerVault vault =
      build(merge_parsed_vault(profile, std::move(read->doc), current_language, system_language), &read->ledgers);
  // The texts of the records are made now, beside the load, rather than by
  // the first save that follows it.
  for (const auto& [id, track] : vault.tracks_) remember_track_records(track);
  return vault;
}

LearnerVault LearnerVault::build(Json doc, std::unordered_map<std::string, std::vector<LedgerEvent>>* ledgers) {
  LearnerVault v;
  // A non-object document is replaced by an empty one, so every key lookup below is valid.
  if (!doc.is_object()) doc = Json::object();
  Json states = Json::object();
  Json queue = Json::array();
  if (auto it = doc.find(kTrackStatesKey); it != doc.end()) {
    // Only an object is taken, but the key is nulled either way. It stays as a placeholder that
    // fixes where serialize writes the tracks.
    if (it->is_object()) states = std::move(*it);
    *it = nullptr;
  } else {
    // A missing key is added at the end, so serialize still writes the track states.
    doc[kTrackStatesKey] = nullptr;
  }
  if (auto it = doc.find(kQueueKey); it != doc.end()) {
    if (it->is_array()) queue = std::move(*it);
    *it = nullptr;
  } else {
    doc[kQueueKey] = nullptr;
  }
  for (auto it = states.begin(); it != states.end(); ++it) {
    // Entries that are not objects are dropped, so they do not survive the next save.
    if (!it->is_object()) continue;
    TrackState track = track_from_stored(std::move(it.value()), it.key());
    if (ledgers != nullptr) {
      if (auto found = ledgers->find(it.key()); found != ledgers->end()) {
        // Ledger events read apart from the document are appended after any events that were
        // stored inline.
        for (auto& e : found->second) track.ledger.append(std::move(e));
      }
    }
    v.tracks_.set(it.key(), std::move(track));
  }
  for (auto& e : queue) {
    // push drops duplicate operation ids, so a repeated event in stored text is kept once.
    if (e.is_object()) v.queue_.push(std::move(e));
  }
  v.doc_ = std::move(doc);
  return v;
}

const Json& LearnerVault::value(std::string_view key) const {
  // A missing key yields a shared null value, so the returned reference stays valid.
  static const Json null_value;
  const Json* v = member(doc_, key);
  return v != nullptr ? *v : null_value;
}

void LearnerVault::set_value(std::string_view key, Json value) {
  // Writes to the two extracted keys are ignored, because their data lives in tracks_ and queue_.
  if (key == kTrackStatesKey || key == kQueueKey) return;
  doc_[std::string(key)] = std::move(value);
}

Json* LearnerVault::mutable_value(std::string_view key) {
  if (key == kTrackStatesKey || key == kQueueKey || !doc_.is_object()) return nullptr;
  auto it = doc_.find(key);
  // Returns null for an absent key and never creates one.
  return it == doc_.end() ? nullptr : &*it;
}

PersonKernel LearnerVault::kernel() const {
  const Json& stored = value("personKernel");
  PersonKernel k = kernel_from_json(stored.is_object() ? stored : Json::object(), activeTrackId());
  return k;
}

void LearnerVault::set_kernel(const PersonKernel& kernel) { doc_["personKernel"] = studio::to_json(kernel); }

TrackState& LearnerVault::track(std::string_view track_id) {
  if (TrackState* t = tracks_.find(track_id)) return *t;
  // A track is created fresh on first access, so this never fails.
  return tracks_.get_or_insert(track_id, learner::fresh_track_state(track_id));
}

std::string LearnerVault::serialize(bool empty_queue) const {
  constexpr auto kReplace = Json::error_handler_t::replace;
  std::string out;
  // Reserved up front: the ledgers (and a guest's queue) are most of a
  // long-used vault, and growing the text by doubling would copy them several
  // times. The rest of the document is sized by the previous save (the first
  // save guesses).
  thread_local std::size_t rest_bytes = 1 << 16;
  // With empty_queue set, the queue is written as [] and adds nothing to the estimate.
  std::size_t bulk_bytes = empty_queue ? 0 : queue_.text().size();
  for (const auto& [id, track] : tracks_) bulk_bytes += serialized_size_hint(track);
  // Reserves the bulk, the last save's remainder plus a quarter, and another 64 KiB.
  out.reserve(bulk_bytes + rest_bytes + rest_bytes / 4 + (1 << 16));
  out += '{';
  bool first = true;
  for (auto it = doc_.begin(); it != doc_.end(); ++it) {
    if (!first) out += ',';
    first = false;
    // Keys are dumped through Json, so they are quoted and escaped the same way values are.
    out += Json(it.key()).dump(-1, ' ', false, kReplace);
    out += ':';
    if (it.key() == kTrackStatesKey) {
      out += '{';
      bool first_track = true;
      for (const auto& [id, track] : tracks_) {
        if (!first_track) out += ',';
        first_track = false;
        out += Json(id).dump(-1, ' ', false, kReplace);
        out += ':';
        dump_track_state(track, out);
      }
      out += '}';
    } else if (it.key() == kQueueKey) {
      out += '[';
      if (!empty_queue) out += queue_.text();
      out += ']';
    } else {
      out += it.value().dump(-1, ' ', false, kReplace);
    }
  }
  out += '}';
  // Remembers the size of the non-bulk part for this thread's next save. For example, 1,200,000
  // bytes with 1,000,000 of bulk stores 200,000.
  if (out.size() > bulk_bytes) rest_bytes = out.size() - bulk_bytes;
  return out;
}

Json LearnerVault::to_json(bool include_ledgers) const {
  // Builds a full tree instead of text. The track states are rebuilt from tracks_, with or without
  // ledgers, and the queue events are copied in.
  Json out = doc_;
  Json states = Json::object();
  for (const auto& [id, track] : tracks_) states[id] = studio::to_json(track, {include_ledgers});
  out[kTrackStatesKey] = std::move(states);
  Json queue = Json::array();
  for (const auto& e : queue_.events()) queue.push_back(e);
  out[kQueueKey] = std::move(queue);
  return out;
}

}  // namespace studio
