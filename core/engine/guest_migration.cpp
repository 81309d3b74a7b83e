/*
 * Merges a guest's pending data into an account's document at sign-in. The evidence queue and the
 * explore log are united by identity keys. Track states are either taken whole or filled node by
 * node. The person kernel's roles are taken only when the account has not confirmed its own.
 * guest_has_progress decides whether there is anything to carry, and events_for_account decides
 * which guest events still need sending.
 */
#include "engine/guest_migration.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

namespace studio::sync {
namespace {

// Ids are compared after trimming, so " x" and "x" count as the same operation.
std::string operation_id(const Json& event) { return trim_text(string_or(event, "operationId")); }

// Either signal alone is enough: a track with seen cards but zero valid swipes still counts as
// answered.
bool has_answers(const TrackState& t) { return t.totalValidSwipes > 0 || !t.seenCardIds.empty(); }

// A track the account never used: no answers and nothing in its ledger.
bool is_unused(const TrackState& t) { return !has_answers(t) && t.ledger.events().empty(); }

// A node the account holds no evidence on. Beyond the felt signals this also
// asks for no checks and no practice, so that a sign-in never replaces an
// account's measured judgment with a guest's feel.
bool holds_no_evidence(const NodeState& n) {
  return n.exposure.w == 0 && n.confidence.w == 0 && n.desire.w == 0 && n.quizCount == 0 &&
         n.actionEvidenceCount == 0;
}

// Identity of an explore log entry, used to skip guest entries the account already holds.
std::string log_key(const Json& entry) {
  // Unit separators keep ("a", "bc") apart from ("ab", "c").
  return string_or(entry, "trackId") + '\x1f' + string_or(entry, "cardId") + '\x1f' + string_or(entry, "timestamp");
}

}  // namespace

bool guest_has_progress(const std::vector<Json>& kept_events, const Json& swipes,
                        const OrderedMap<TrackState>& tracks) {
  // The first non-empty source answers true; a swipes value that is not an array counts as empty.
  if (!kept_events.empty()) return true;
  if (swipes.is_array() && !swipes.empty()) return true;
  for (const auto& [id, track] : tracks) {
    if (has_answers(track)) return true;
  }
  return false;
}

std::vector<Json> events_for_account(const std::vector<Json>& guest_copy, const std::vector<Json>& kept,
                                     bool merge_succeeded) {
  // kept comes first, so its order is preserved and guest events are appended after it, skipping
  // operation ids already present.
  std::vector<Json> out = kept;
  if (merge_succeeded) return out;
  merge_guest_queue(out, guest_copy);
  return out;
}

void merge_guest_queue(std::vector<Json>& queue, const std::vector<Json>& guest_events) {
  std::unordered_set<std::string> ids;
  // Seeding the set with the queue's ids also drops duplicates within guest_events, since the
  // second guest event with an id already inserted fails the insert. A guest event with an empty
  // id is never added.
  for (const auto& e : queue) ids.insert(operation_id(e));
  for (const auto& e : guest_events) {
    const std::string id = operation_id(e);
    if (!id.empty() && ids.insert(id).second) queue.push_back(e);
  }
}

void merge_guest_swipes(Json& swipes, const Json& guest_swipes) {
  // A non-array swipes value is replaced by an empty array, losing what it held, before guest
  // entries are added; guest entries that are not objects are skipped.
  if (!swipes.is_array()) swipes = Json::array();
  if (!guest_swipes.is_array()) return;
  std::unordered_set<std::string> keys;
  for (const auto& entry : swipes) keys.insert(log_key(entry));
  for (const auto& entry : guest_swipes) {
    if (entry.is_object() && keys.insert(log_key(entry)).second) swipes.push_back(entry);
  }
}

void merge_guest_tracks(OrderedMap<TrackState>& tracks, const OrderedMap<TrackState>& guest_tracks) {
  for (const auto& [track_id, guest] : guest_tracks) {
    TrackState* account = tracks.find(track_id);
    // A missing or unused account track is replaced by a copy of the guest's, with trackId set to
    // the map key so the stored id matches its slot.
    if (account == nullptr || is_unused(*account)) {
      TrackState taken = guest;
      taken.trackId = track_id;
      tracks.set(track_id, std::move(taken));
      continue;
    }
    // A guest track without answers adds nothing to an account track that is in use, even if it
    // has node states.
    if (!has_answers(guest)) continue;
    for (const auto& [node_id, node] : guest.nodeStates) {
      const NodeState* mine = account->nodeStates.find(node_id);
      // Each node is taken whole or kept whole, never blended: a node with any account evidence
      // keeps the account's state.
      if (mine == nullptr || holds_no_evidence(*mine)) account->nodeStates.set(node_id, node);
    }
    for (const auto& card : guest.seenCardIds) {
      // Account cards keep their order, and new guest cards are appended in guest order.
      if (std::find(account->seenCardIds.begin(), account->seenCardIds.end(), card) == account->seenCardIds.end()) {
        account->seenCardIds.push_back(card);
      }
    }
    // The larger count is kept, not the sum, so a repeated merge changes nothing: an account with
    // 12 and a guest with 5 stay at 12.
    account->totalValidSwipes = std::max(account->totalValidSwipes, guest.totalValidSwipes);
    account->actCompletedCount = std::max(account->actCompletedCount, guest.actCompletedCount);
  }
}

void merge_guest_kernel(PersonKernel& account, const PersonKernel& guest) {
  // A confirmed account keeps both its active and its muted roles untouched.
  if (account.rolesConfirmed) return;
  if (!guest.activeRoles.empty()) account.activeRoles = guest.activeRoles;
  // Muted roles are cleared even when the guest has no active roles, in which case the account
  // keeps its own active roles.
  account.mutedRoles.clear();
  account.rolesConfirmed = guest.rolesConfirmed;
}

}  // namespace studio::sync
