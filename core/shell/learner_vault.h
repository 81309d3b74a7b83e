// The learner vault document: the whole persisted learner state of one
// edition and account key. Defaults come from the edition profile; a stored
// document is merged over them key by key; keys the studio does not know are
// kept and written back.
//
// In memory the learner model's parts (`v3TrackStates`, `pendingEvidenceQueue`)
// are typed and indexed so that one action costs the same however long the
// learner has used the studio; every other key stays plain JSON.
#pragma once

#include "api/json.h"
#include "engine/learner_records.h"
#include "shell/vault_text_reader.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace studio {

// The track an edition shows first: its locked track, else its default track.
std::string edition_default_track(const Json& profile);
// A fresh document for the edition, keys in their documented order.
Json learner_vault_defaults(const Json& profile, std::string_view system_language = "");
// Defaults, then every stored key over them (stored keys replace defaults
// whole; a value of the wrong type keeps the default); the locked track and
// a fixed locale always win. No text, or text that is not a JSON object, gives
// the defaults. `system_language` picks the defaults' first locale.
Json merge_learner_vault(const Json& profile, std::optional<std::string_view> stored_text,
                         std::string_view current_language = "", std::string_view system_language = "");

// Whether a value nests containers more than `levels` deep (the value itself
// is level 1), checked without recursion.
bool nests_deeper_than(const Json& value, int levels);

// The events not yet accepted by the backend, de-duplicated by operation id.
class EvidenceQueue {
 public:
  const std::vector<Json>& events() const { return events_; }
  // The events as compact JSON, comma-separated: the stored array without
  // its brackets, kept as events arrive (a guest's queue grows as long as
  // the ledger, and is saved whole after every change).
  const std::string& text() const { return text_; }
  // Appends unless an event with the same operation id is queued.
  bool push(Json event);
  void clear();

 private:
  std::vector<Json> events_;
  std::string text_;
  std::unordered_set<std::string> ids_;
};

class LearnerVault {
 public:
  // Takes a merged document (see merge_learner_vault).
  static LearnerVault from_document(Json doc);
  // Merges stored text over the defaults like merge_learner_vault, reading
  // the evidence ledgers straight to text (the path for large vaults).
  static LearnerVault load(const Json& profile, std::optional<std::string_view> stored_text,
                           std::string_view current_language, std::string_view system_language = "");

  // Whether `load` met stored text it could not read at all (and gave the
  // defaults): that text must be kept aside before a save replaces it.
  bool from_unreadable_text() const { return from_unreadable_text_; }

  const Json& doc() const { return doc_; }
  // A plain key of the document (not the two typed ones); null when absent.
  const Json& value(std::string_view key) const;
  void set_value(std::string_view key, Json value);
  // The plain key's value for in-place edits; null when absent or typed.
  Json* mutable_value(std::string_view key);

  std::string activeTrackId() const { return string_or(doc_, "activeTrackId"); }
  PersonKernel kernel() const;
  void set_kernel(const PersonKernel& kernel);

  OrderedMap<TrackState>& tracks() { return tracks_; }
  const OrderedMap<TrackState>& tracks() const { return tracks_; }
  TrackState& track(std::string_view track_id);
  EvidenceQueue& queue() { return queue_; }
  const EvidenceQueue& queue() const { return queue_; }

  // Compact JSON text of the whole document, written without copying ledgers;
  // optionally with an empty evidence queue (the guest copy kept at sign-in).
  std::string serialize(bool empty_queue = false) const;
  // The document as JSON (track ledgers included or not).
  Json to_json(bool include_ledgers = true) const;

 private:
  // `ledgers`: events read straight to text, by track id (see vault_text_reader.h).
  static LearnerVault build(Json doc, std::unordered_map<std::string, std::vector<LedgerEvent>>* ledgers);

  Json doc_ = Json::object();  // typed keys hold null placeholders (key order)
  OrderedMap<TrackState> tracks_;
  EvidenceQueue queue_;
  bool from_unreadable_text_ = false;
};

}  // namespace studio
