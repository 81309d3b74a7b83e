// Dispatcher entries of evidence sync, pure: records in, records out. The
// studio's own queue and vault go through the studio* twins
// (shell/studio_sync_functions.cpp). Argument shapes:
//   wireEvidenceEvent    {event, sendTime} -> wire event
//   evidenceFlushPlan    {events, activeTrackId, withKernelPatch?, maxBatchEvents?}
//                        -> {batches: [{trackId, operationIds, carriesKernelPatch}]}
//   evidenceBatchBody    {events, batch, kernelPatch?, locale, sendTime} -> request body
//   evidenceQueueAfterBatch {events, sentOperationIds, response?} -> remaining events
//   applyServerMap       {trackState?, trackId?, map, now, bundle?} -> TrackState
//   mergeBackendKernel   {personKernel?, backendKernel, lockedTrackId?, activeTrackId} -> PersonKernel
//   guestEventsForAccount {guestEvents, keptEvents, mergeSucceeded} -> events
//   guestHasProgress     {keptEvents, swipes, v3TrackStates} -> boolean
//   applyGuestMigration  {account: {pendingEvidenceQueue, swipes, v3TrackStates, personKernel},
//                         migration: {remainingEvents, guestTrackStates, guestSwipes, guestPersonKernel}}
//                        -> the account's four values
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "engine/evidence_sync.h"
#include "engine/guest_migration.h"
#include "engine/learner_catalog.h"
#include "engine/sync_records.h"

namespace studio {
namespace {

// Only object entries of the array under `key` are kept, in order; a missing or non-array value
// gives an empty list, so [{...}, 3, "x", {...}] yields two events.
std::vector<Json> events_arg(const Json& args, std::string_view key) {
  const Json& list = array_or_empty(args, key);
  std::vector<Json> out;
  out.reserve(list.size());
  for (const auto& e : list) {
    if (e.is_object()) out.push_back(e);
  }
  return out;
}

// The inverse of events_arg, keeping order, used to hand event lists back to the caller.
Json events_json(const std::vector<Json>& events) {
  Json out = Json::array();
  for (const auto& e : events) out.push_back(e);
  return out;
}

}  // namespace

void register_sync_functions(FunctionTable& table) {
  table.add("wireEvidenceEvent", [](const Json& args) -> CoreResult {
    // A missing `sendTime` becomes 0 rather than an error.
    return Json(sync::wire_event(object_or_empty(args, "event"), number_or(args, "sendTime", 0)));
  });

  table.add("evidenceFlushPlan", [](const Json& args) -> CoreResult {
    const auto events = events_arg(args, "events");
    // The batch size goes through max_batch_arg, which clamps it to 1..100000, and the kernel
    // patch is off unless `withKernelPatch` is true.
    const auto batches = sync::plan_flush(events, string_or(args, "activeTrackId"), bool_or(args, "withKernelPatch", false),
                                          sync::max_batch_arg(args));
    return Json(Json{{"batches", sync::to_json(batches)}});
  });

  table.add("evidenceBatchBody", [](const Json& args) -> CoreResult {
    auto batch = sync::batch_from_json(object_or_empty(args, "batch"));
    // The batch must come back with a text `trackId` and an `operationIds` array, otherwise the
    // call fails instead of building a body.
    if (!batch) return Error{"evidenceBatchBody needs a `batch` with a `trackId` and `operationIds`."};
    // Null when `kernelPatch` is absent, which batch_body receives as is.
    const Json* patch = member(args, "kernelPatch");
    return Json(sync::batch_body(events_arg(args, "events"), *batch, string_or(args, "locale"), patch,
                                           number_or(args, "sendTime", 0)));
  });

  table.add("evidenceQueueAfterBatch", [](const Json& args) -> CoreResult {
    const Json& response = object_or_empty(args, "response");
    // Sent ids are trimmed and non-strings dropped before accepted_ids compares them; a missing
    // response is read as an empty object.
    const auto accepted = sync::accepted_ids(sync::text_list(array_or_empty(args, "sentOperationIds")), response);
    return Json(events_json(sync::without_operations(events_arg(args, "events"), accepted)));
  });

  table.add("applyServerMap", [](const Json& args) -> CoreResult {
    const Json& stored = object_or_empty(args, "trackState");
    // An explicit `trackId` argument wins over the stored one, e.g. {trackState: {trackId: "a"},
    // trackId: "b"} reads the state as track "b".
    const std::string id = string_or(args, "trackId", string_or(stored, "trackId"));
    TrackState track = stored.empty() ? TrackState{} : track_from_json(stored, id);
    // A missing trackState starts from a default TrackState, which would otherwise have no id.
    if (stored.empty()) track.trackId = id;
    const Json& bundle = object_or_empty(args, "bundle");
    learner::LearnerCatalog catalog(bundle);
    std::function<bool(std::string_view)> known;
    // Without a bundle `known` stays empty, so apply_server_map gets no node check; the lambda
    // refers to `catalog`, which lives until this call returns.
    if (!bundle.empty()) known = [&](std::string_view node) { return catalog.node(node) != nullptr; };
    sync::apply_server_map(track, object_or_empty(args, "map"), number_or(args, "now", 0), known);
    return Json(to_json(track));
  });

  table.add("mergeBackendKernel", [](const Json& args) -> CoreResult {
    const std::string active = string_or(args, "activeTrackId");
    const Json& stored = object_or_empty(args, "personKernel");
    // An absent personKernel starts from a default kernel, and a stored one is read against the
    // active track id.
    PersonKernel local = stored.empty() ? PersonKernel{} : kernel_from_json(stored, active);
    return Json(to_json(sync::merge_kernel(local, object_or_empty(args, "backendKernel"),
                                                     string_or(args, "lockedTrackId"), active)));
  });

  table.add("guestEventsForAccount", [](const Json& args) -> CoreResult {
    // `mergeSucceeded` defaults to false when absent.
    return Json(events_json(sync::events_for_account(
        events_arg(args, "guestEvents"), events_arg(args, "keptEvents"), bool_or(args, "mergeSucceeded", false))));
  });

  table.add("guestHasProgress", [](const Json& args) -> CoreResult {
    return Json(sync::guest_has_progress(events_arg(args, "keptEvents"), array_or_empty(args, "swipes"),
                                                   sync::tracks_from_json(object_or_empty(args, "v3TrackStates"))));
  });

  table.add("applyGuestMigration", [](const Json& args) -> CoreResult {
    const Json& account = object_or_empty(args, "account");
    const sync::GuestMigration migration = sync::migration_from_json(object_or_empty(args, "migration"));
    std::vector<Json> queue = events_arg(account, "pendingEvidenceQueue");
    Json swipes = array_or_empty(account, "swipes");
    OrderedMap<TrackState> tracks = sync::tracks_from_json(object_or_empty(account, "v3TrackStates"));
    const Json* stored_kernel = member(account, "personKernel");
    // A personKernel that is present but not an object is treated as absent.
    const bool has_kernel = stored_kernel != nullptr && stored_kernel->is_object();
    PersonKernel kernel = has_kernel ? kernel_from_json(*stored_kernel, "") : PersonKernel{};

    // The guest's events, swipes, track states and kernel are merged into the account's copies;
    // only the kernel merge is conditional.
    sync::merge_guest_queue(queue, migration.remainingEvents);
    sync::merge_guest_swipes(swipes, migration.guestSwipes);
    sync::merge_guest_tracks(tracks, migration.guestTrackStates);
    if (migration.guestPersonKernel) sync::merge_guest_kernel(kernel, *migration.guestPersonKernel);

    Json out_tracks = Json::object();
    for (const auto& [id, track] : tracks) out_tracks[id] = to_json(track);
    // personKernel is null only when neither the account nor the migration had a kernel object.
    return Json(Json{{"pendingEvidenceQueue", events_json(queue)},
                               {"swipes", std::move(swipes)},
                               {"v3TrackStates", std::move(out_tracks)},
                               {"personKernel", has_kernel || migration.guestPersonKernel ? to_json(kernel)
                                                                                          : Json(nullptr)}});
  });
}

}  // namespace studio
