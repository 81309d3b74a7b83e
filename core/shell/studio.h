// The studio's state object: the edition profile, the track catalogues and
// the current learner vault document, with the learner operations that
// change it. Every change bumps `version()`; selectors are cached per version
// so the UI can re-select cheaply after each change.
#pragma once

#include "api/result.h"
#include "engine/learner_catalog.h"
#include "engine/track_bundle.h"
#include "shell/learner_vault.h"
#include "shell/studio_run_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace studio {

// The card an undo took back.
struct UndoneCard {
  std::string cardId;
  std::string nodeId;
};

class Studio {
 public:
  // `system_language` (the OS language tag) picks the first locale of the
  // defaults in editions whose locale is not fixed.
  explicit Studio(Json profile, std::string system_language = "");

  const Json& profile() const { return profile_; }
  std::string edition_id() const { return string_or(profile_, "editionId"); }

  // Makes a bundle's catalogue available under its track id (replacing the
  // built-in one). Without it, the built-in bundle of a track is used.
  void add_bundle(const Json& bundle);
  const learner::LearnerCatalog& catalog(std::string_view track_id) const;
  // The bundles the studio reads: the built-in registry, or the added ones.
  const TrackRegistry& registry() const { return registry_; }
  const TrackBundle* bundle(std::string_view track_id) const { return registry_.find(track_id); }

  // --- the vault document -------------------------------------------------------
  uint64_t version() const { return version_; }
  bool loaded() const { return loaded_; }
  const std::string& account_key() const { return account_key_; }
  LearnerVault& vault() { return vault_; }
  const LearnerVault& vault() const { return vault_; }

  // Puts the document stored for `account_key` in place (defaults merged in).
  // Once a key is current (loaded or being switched to), the answer of a load
  // for any other key is stale and is discarded: false, nothing changes.
  bool load_vault(std::string account_key, std::optional<std::string_view> stored_text);
  // Starts switching to another account key: nothing may be saved until the
  // new key's document is loaded. Returns the previous key.
  std::string begin_account_switch(std::string account_key);
  // The in-memory document becomes the defaults (after closing an account).
  void reset_vault();
  std::string serialize_vault() const { return vault_.serialize(); }

  // Backend caches and hand-over state of this run (not saved).
  StudioRunState& run_state() { return run_; }
  const StudioRunState& run_state() const { return run_; }
  // Marks a change made through vault() or run_state(): bumps the version.
  void touch() { changed(); }

  // --- operations of the learner model (ids and `now` come from the caller) -----------
  // An error is a text ready to show the learner or, for missing ids and
  // times, a message for the developer.
  Result<void> record_event(Json event, double now);  // the common event path
  Result<void> record_explore_card(const Json& args);
  Result<void> submit_quiz_batch(const Json& args);
  Result<void> record_negative_feedback(const Json& args);
  Result<void> override_node_subjective_slot(const Json& args);
  Result<void> vote_node_camp_wanted(const Json& args);
  Result<void> record_camp_graduation_event(const Json& args);
  Result<UndoneCard> undo_last_swipe(const Json& args);
  // The kernel as stored after the patch.
  Result<PersonKernel> update_person_kernel(const Json& args);
  Result<void> advance_exploration_group();
  // The frame's preferences: any of `privacyBlurEnabled`, `preferredLanguage`
  // (ignored under a locked locale policy), `activeTrackId` (ignored in a
  // locked edition; also the kernel's focus track) and `dailyReminderTime`
  // (HH:MM), checked whole before anything changes. See studio_preferences.cpp.
  Result<void> set_preferences(const Json& args);

  // --- selectors, cached per version ------------------------------------------------
  const Json& select(const std::string& key, const std::function<Json()>& compute) const;

  // For operations of other subsystems that edit the document through
  // `vault()`: bumps the version and drops the selector cache.
  void mark_changed() { changed(); }
  // For values derived from the bundles and the locale only: kept across
  // versions, dropped when a bundle is added.
  const Json& select_lasting(const std::string& key, const std::function<Json()>& compute) const;
  const Json& track_state_view(const std::string& track_id) const;

 private:
  void changed() {
    ++version_;
    cache_.clear();
  }
  Json base_event(std::string_view kind, const Json& args, std::string_view node_id) const;

  Json profile_;
  std::string system_language_;
  std::unordered_map<std::string, std::shared_ptr<const learner::LearnerCatalog>> catalogs_;
  Json added_bundles_ = Json::object();  // track id → bundle document
  TrackRegistry registry_ = TrackRegistry::builtin();
  mutable std::unordered_map<std::string, std::shared_ptr<const learner::LearnerCatalog>> builtin_catalogs_;
  LearnerVault vault_;
  std::string account_key_ = "guest";
  bool loaded_ = false;
  bool key_chosen_ = false;  // account_key_ names the wanted document
  uint64_t version_ = 0;
  StudioRunState run_;
  mutable std::unordered_map<std::string, Json> cache_;
  mutable std::unordered_map<std::string, Json> lasting_cache_;
};

// The one studio of the process (the web view's), opened by `studioOpen`.
Studio& shared_studio();

}  // namespace studio
