// Evidence batches, guest merge, the tracks list and the learner map.
#include "areas/learning/evidence_store.h"
#include "areas/learning/learner_map.h"
#include "areas/learning/learning_routes.h"
#include "areas/learning/wire_events.h"

namespace studio::devserver::learning {
namespace {

// Path ids that fail plausible_id are answered as TRACK_NOT_FOUND, unlike the batch body's
// trackId, which is refused as INVALID_BODY.
std::string track_param(const std::string& id) {
  if (!plausible_id(id)) throw ApiError("TRACK_NOT_FOUND");
  return id;
}

// Every wire event is converted before anything is written, so one malformed event refuses the
// whole batch and stores nothing.
Reply evidence_batch(Call& call) {
  Fields f = call.fields();
  const std::string track_id = f.text("trackId", kMaxIdChars);
  if (!plausible_id(track_id)) throw ApiError("INVALID_BODY", "字段 trackId 无效。");
  (void)f.optional_text("locale", 16);
  const Json& wire = f.array("events", kMaxEventsPerBatch);
  std::vector<Json> events;
  events.reserve(wire.size());
  for (size_t i = 0; i < wire.size(); ++i) {
    events.push_back(local_event_from_wire(wire[i], i, track_id, call.now_ms()));
  }
  const Owner owner = owner_of(call.principal());
  long long added = 0;
  // The kernel patch and the event insert share one transaction, so a malformed patch also leaves
  // the events unstored.
  call.sql().transaction([&] {
    if (const Json* patch = f.optional_object("personKernelPatch")) {
      merge_kernel_patch(call.sql(), owner, *patch, call.now_ms());
    }
    added = store_events(call.sql(), owner, track_id, events, call.now_ms());
  });
  // The map is rebuilt by replaying all of the owner's stored events for the track, not just this
  // batch. Duplicates are the events that were sent minus those newly stored.
  const TrackState track = replay_track(call.sql(), owner, track_id, call.now_ms());
  return ok({{"accepted", added},
             {"duplicates", static_cast<long long>(events.size()) - added},
             {"updatedMap", learner_map_json(track, person_kernel(call.sql(), owner, &track))}});
}

Reply merge_guest(Call& call) {
  Fields f = call.fields();
  const std::string guest = f.text("guestSessionId", kMaxAnonymousIdLength);
  if (guest.empty()) throw ApiError("INVALID_BODY", "字段 guestSessionId 缺失。");
  // A guest id in the request's anonymous session must match the body's guestSessionId, but a
  // request without one is not checked.
  if (!call.principal().guest_id.empty() && call.principal().guest_id != guest) {
    throw ApiError("INVALID_BODY", "匿名会话标识与请求内容不一致。");
  }
  return ok({{"mergedCount", merge_guest_evidence(call.sql(), guest, call.account_id())}});
}

Reply tracks(Call& call) {
  const Owner owner = owner_of(call.principal());
  // The brand is echoed back unchanged. The kernel is fetched without a track, so it carries no
  // style priors.
  return ok({{"brand", call.query("brand").value_or("")},
             {"tracks", built_in_tracks(call.query("locale").value_or("zh-Hans"))},
             {"personKernel", person_kernel(call.sql(), owner, nullptr)}});
}

Reply track_map(Call& call) {
  const std::string track_id = track_param(call.param("trackId"));
  const Owner owner = owner_of(call.principal());
  const TrackState track = replay_track(call.sql(), owner, track_id, call.now_ms());
  return ok(learner_map_json(track, person_kernel(call.sql(), owner, &track)));
}

}  // namespace

void register_evidence_routes(RouteTable& routes) {
  // Only the batch route is registered as idempotent.
  routes.add("POST", "/api/v2/evidence/batch", Access::AccountOrGuest, evidence_batch, {.idempotent = true});
  routes.add("POST", "/api/v2/evidence/merge-guest", Access::Account, merge_guest);
  routes.add("GET", "/api/v2/tracks", Access::AccountOrGuest, tracks);
  routes.add("GET", "/api/v2/tracks/{trackId}/map", Access::AccountOrGuest, track_map);
}

}  // namespace studio::devserver::learning
