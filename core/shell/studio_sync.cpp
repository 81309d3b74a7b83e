/*
 * Runs the evidence-sync operations on a Studio. It plans flush batches from the vault's pending
 * queue, builds a batch's request body, drops the accepted events once the backend answers, and
 * merges returned learner maps and kernels into the vault. A guest's progress moves in three
 * calls: begin_guest_handover captures the guest vault into the run state, record_guest_migration
 * turns that capture into pendingGuestMigration for a target account key, and
 * apply_guest_migration merges it once that account's vault is loaded. Each operation that writes
 * the vault first checks loaded() and calls touch() after writing.
 */
#include "shell/studio_sync.h"

#include "engine/evidence_sync.h"
#include "engine/guest_migration.h"
#include "engine/sync_records.h"

#include <algorithm>

namespace studio::studio_sync {
namespace {

std::string locked_track(const Studio& s) {
  const Json& mode = object_or_empty(s.profile(), "trackMode");
  return string_or(mode, "kind") == "locked" ? string_or(mode, "lockedTrack") : "";
}

// Merges a map into a track of the vault, skipping nodes its bundle lacks.
void merge_map(Studio& s, const std::string& track_id, const Json& map, double now) {
  const auto& catalog = s.catalog(track_id);
  // A catalog with an empty trackId means no bundle is loaded for the track. Then known stays an
  // empty std::function and no node check is supplied.
  const bool known_bundle = !catalog.trackId().empty();
  std::function<bool(std::string_view)> known;
  // The lambda holds catalog by reference, so it is valid only for the duration of this call.
  if (known_bundle) known = [&](std::string_view node) { return catalog.node(node) != nullptr; };
  sync::apply_server_map(s.vault().track(track_id), map, now, known);
}

Json events_json(const std::vector<Json>& events) {
  Json out = Json::array();
  for (const auto& e : events) out.push_back(e);
  return out;
}

}  // namespace

Json queue_length(const Studio& s, const Json&) { return s.vault().queue().events().size(); }

Json flush_plan(const Studio& s, const Json& args) {
  // While another account's document loads, the queue in memory is not the
  // one the flush would be sent for.
  if (!s.loaded()) return Json{{"batches", Json::array()}, {"queueLength", 0}};
  // Batches are planned for the vault's active track, with the batch size limit read by
  // max_batch_arg.
  const auto& queue = s.vault().queue().events();
  const auto batches = sync::plan_flush(queue, s.vault().activeTrackId(), bool_or(args, "withKernelPatch", false),
                                        sync::max_batch_arg(args));
  return Json{{"batches", sync::to_json(batches)}, {"queueLength", queue.size()}};
}

Json batch_body(const Studio& s, const Json& args) {
  auto batch = sync::batch_from_json(object_or_empty(args, "batch"));
  // A null answer marks a malformed batch; the dispatcher entry turns it into an error message.
  if (!batch) return nullptr;
  std::string locale = string_or(args, "locale");
  // Falls back to the vault's preferredLanguage when the caller's locale is missing or empty.
  if (locale.empty()) locale = string_or(s.vault().doc(), "preferredLanguage");
  return sync::batch_body(s.vault().queue().events(), *batch, locale, member(args, "kernelPatch"),
                          number_or(args, "sendTime", 0));
}

Result<Json> batch_done(Studio& s, const Json& args) {
  auto batch = sync::batch_from_json(object_or_empty(args, "batch"));
  if (!batch) return Error{"studioEvidenceBatchDone needs the `batch` that was sent."};
  // The batch is parsed before the loaded check, so a malformed call reports its own error even
  // during an account switch.
  if (!s.loaded()) return Error{"The vault is loading: the batch's events stay queued."};
  const Json& response = object_or_empty(args, "response");
  const auto accepted = sync::accepted_ids(batch->operationIds, response);
  EvidenceQueue& queue = s.vault().queue();
  const std::size_t before = queue.events().size();
  // The queue is rebuilt in order from the kept events, so events the response did not accept stay
  // queued for a later flush. For example, with 5 queued and 3 accepted, the answer is removed 3
  // and queueLength 2.
  std::vector<Json> kept = sync::without_operations(queue.events(), accepted);
  queue.clear();
  for (auto& e : kept) queue.push(std::move(e));
  // The map is merged only when the response has an object and the batch names a track.
  if (const Json* map = member(response, "updatedMap"); map != nullptr && map->is_object() && !batch->trackId.empty()) {
    merge_map(s, batch->trackId, *map, number_or(args, "now", 0));
  }
  s.touch();
  return Json{{"removed", before - queue.events().size()}, {"queueLength", queue.events().size()}};
}

Result<Json> apply_map(Studio& s, const Json& args) {
  const Json& map = object_or_empty(args, "map");
  // object_or_empty gives an empty object for a missing or non-object map, so an empty map is
  // refused as well.
  if (map.empty()) return Error{"The backend's learner map is not an object."};
  if (!s.loaded()) return Error{"The vault is loading: the learner map is not merged."};
  std::string track = string_or(args, "trackId");
  // Without a trackId the map goes into the active track.
  if (track.empty()) track = s.vault().activeTrackId();
  merge_map(s, track, map, number_or(args, "now", 0));
  s.touch();
  return Json::object();
}

Result<Json> merge_kernel(Studio& s, const Json& args) {
  const Json* backend = sync::backend_kernel(member(args, "map"), member(args, "tracksList"));
  // With no backend kernel in the sync answer, nothing is merged. This is checked before loaded,
  // so this case never errors.
  if (backend == nullptr) return Json{{"merged", false}};
  if (!s.loaded()) return Error{"The vault is loading: the person kernel is not merged."};
  LearnerVault& v = s.vault();
  // A vault without a personKernel object merges into a default kernel.
  const PersonKernel local = v.value("personKernel").is_object() ? v.kernel() : PersonKernel{};
  v.set_kernel(sync::merge_kernel(local, *backend, locked_track(s), v.activeTrackId()));
  s.touch();
  return Json{{"merged", true}};
}

Json begin_guest_handover(Studio& s, const Json&) {
  auto& run = s.run_state();
  // Any earlier capture is dropped first, so an unloaded or non-guest call leaves no stale
  // hand-over behind.
  run.guestHandover.reset();
  if (!s.loaded() || s.account_key() != "guest") return Json{{"isGuest", false}, {"events", Json::array()}};
  const LearnerVault& v = s.vault();
  sync::GuestMigration guest;
  guest.guestTrackStates = v.tracks();
  guest.guestSwipes = v.value("swipes").is_array() ? v.value("swipes") : Json::array();
  if (v.value("personKernel").is_object()) guest.guestPersonKernel = v.kernel();
  run.guestHandover = std::move(guest);
  // The events are a copy of the guest's queue; the queue itself is left as it is.
  return Json{{"isGuest", true}, {"events", events_json(v.queue().events())}};
}

Json record_guest_migration(Studio& s, const Json& args) {
  auto& run = s.run_state();
  const std::string target = string_or(args, "targetAccountKey");
  // Needs a capture from begin_guest_handover. Because the capture is consumed below, a second
  // record call answers recorded false.
  if (!run.guestHandover || target.empty()) return Json{{"recorded", false}};
  sync::GuestMigration migration = std::move(*run.guestHandover);
  // The reset is needed because a moved-from optional still holds a value.
  run.guestHandover.reset();
  for (const auto& e : array_or_empty(args, "keptEvents")) {
    if (e.is_object()) migration.remainingEvents.push_back(e);
  }
  // Without guest progress the capture is discarded and nothing is pending.
  if (!sync::guest_has_progress(migration.remainingEvents, migration.guestSwipes, migration.guestTrackStates)) {
    return Json{{"recorded", false}};
  }
  migration.targetAccountKey = target;
  run.pendingGuestMigration = std::move(migration);
  return Json{{"recorded", true}};
}

Json apply_guest_migration(Studio& s, const Json&) {
  auto& pending = s.run_state().pendingGuestMigration;
  // The pending migration stays while the studio is unloaded or holds another account, so it can
  // still apply once the target's vault loads.
  if (!pending || !s.loaded() || s.account_key() != pending->targetAccountKey) return Json{{"applied", false}};
  const sync::GuestMigration m = std::move(*pending);
  pending.reset();
  LearnerVault& v = s.vault();
  // The guest's remaining events are appended after the account's own queued events.
  for (const auto& e : m.remainingEvents) v.queue().push(e);
  Json swipes = v.value("swipes");
  sync::merge_guest_swipes(swipes, m.guestSwipes);
  v.set_value("swipes", std::move(swipes));
  sync::merge_guest_tracks(v.tracks(), m.guestTrackStates);
  if (m.guestPersonKernel) {
    PersonKernel kernel = v.value("personKernel").is_object() ? v.kernel() : PersonKernel{};
    sync::merge_guest_kernel(kernel, *m.guestPersonKernel);
    v.set_kernel(kernel);
  }
  s.touch();
  return Json{{"applied", true}, {"version", s.version()}};
}

}  // namespace studio::studio_sync
