// Stored evidence per owner and track, replayed through the studio core's
// reducer into the track state the learner map summarises; the owner's
// person kernel; guest evidence moving to an account.
#pragma once

#include "engine/learner_catalog.h"
#include "engine/learner_records.h"
#include "server/call.h"

#include <string>
#include <vector>

namespace studio::devserver::learning {

// Who owns evidence: an account, or a guest's anonymous session.
struct Owner {
  std::string key;         // "user:<id>" or "guest:<anonymous id>"
  std::string account_id;  // empty for a guest
};
Owner owner_of(const Principal& p);

// The built-in bundle's catalog for a track id (empty for tracks this
// backend has no bundle for: their events are kept but change nothing).
const learner::LearnerCatalog& track_catalog(const std::string& track_id);
// Ids and titles of the built-in tracks.
Json built_in_tracks(const std::string& locale);

// Stores events not stored yet (by operation id); returns how many were new.
long long store_events(SqlSession& sql, const Owner& owner, const std::string& track_id,
                       const std::vector<Json>& local_events, long long now_ms);

// The owner's track state: every stored event of the track, replayed.
TrackState replay_track(SqlSession& sql, const Owner& owner, const std::string& track_id, long long now_ms);

// The stored kernel with the style priors of `track` (work-business tracks),
// or null when the owner never sent a kernel.
Json person_kernel(SqlSession& sql, const Owner& owner, const TrackState* track);
// Merges {activeRoles, mutedRoles, primaryFocusTrackId} (members optional)
// into the stored kernel. INVALID_BODY for malformed members.
void merge_kernel_patch(SqlSession& sql, const Owner& owner, const Json& patch, long long now_ms);

// Moves the guest's events (those the account lacks) and, when the account
// has none, its kernel to the account; returns how many events moved.
long long merge_guest_evidence(SqlSession& sql, const std::string& guest_id, const std::string& account_id);

}  // namespace studio::devserver::learning
