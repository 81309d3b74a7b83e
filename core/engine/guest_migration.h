// Carrying a guest's progress over to an account at sign-in.
//
// At sign-in the guest's queued evidence is sent to the backend (first under
// the guest id, then re-homed to the account); whatever the backend did not
// take, together with the guest's explore log, track states and person
// kernel, waits in memory as the pending migration until the account's vault
// has loaded, and is then merged into it. Every step is idempotent: applying
// a migration twice gives the same document as applying it once.
#pragma once

#include "api/json.h"
#include "engine/learner_records.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::sync {

struct GuestMigration {
  std::string targetAccountKey;  // "user_" + account id
  std::vector<Json> remainingEvents;
  OrderedMap<TrackState> guestTrackStates;
  Json guestSwipes = Json::array();
  std::optional<PersonKernel> guestPersonKernel;
};

// Whether a guest has anything worth carrying over: events the backend has
// not taken, explore log entries, or a track state with valid answers or
// seen cards.
bool guest_has_progress(const std::vector<Json>& kept_events, const Json& swipes,
                        const OrderedMap<TrackState>& tracks);

// The events to send under the account after merge-guest: the ones whose
// guest batch failed, plus (when merge-guest failed) every guest event not
// already among them, so nothing the backend could not re-home is lost.
std::vector<Json> events_for_account(const std::vector<Json>& guest_copy, const std::vector<Json>& kept,
                                     bool merge_succeeded);

// The merge steps of applying a migration to the account's document.
// Queue: the account's events plus every guest event with a new operation id.
void merge_guest_queue(std::vector<Json>& queue, const std::vector<Json>& guest_events);
// Explore log: plus every guest entry whose (trackId, cardId, timestamp) is new.
void merge_guest_swipes(Json& swipes, const Json& guest_swipes);
// Track states: an account track never used (no answers, empty ledger) is
// replaced by the guest's; otherwise guest node states fill the nodes the
// account holds no evidence on, seen cards are united and the answer counts
// take the larger value.
void merge_guest_tracks(OrderedMap<TrackState>& tracks, const OrderedMap<TrackState>& guest_tracks);
// Kernel: an account that has not confirmed its roles takes the guest's.
void merge_guest_kernel(PersonKernel& account, const PersonKernel& guest);

}  // namespace studio::sync
