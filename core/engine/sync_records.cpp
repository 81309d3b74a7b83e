/*
 * Converts sync records between JSON and their C++ forms: flush batches out and back, the
 * batch-size argument, trimmed string lists, track states keyed by id, and a pending guest
 * migration. Readers skip wrong-typed entries instead of failing, so a malformed argument gives a
 * shorter or empty result. batch_from_json is the one reader here that can return nothing.
 */
#include "engine/sync_records.h"

#include <algorithm>

namespace studio::sync {

Json to_json(const std::vector<Batch>& batches) {
  Json out = Json::array();
  for (const auto& b : batches) {
    Json ids = Json::array();
    for (const auto& id : b.operationIds) ids.push_back(id);
    out.push_back(Json{{"trackId", b.trackId}, {"operationIds", std::move(ids)}, {"carriesKernelPatch", b.carriesKernelPatch}});
  }
  return out;
}

std::optional<Batch> batch_from_json(const Json& j) {
  const Json* track = member(j, "trackId");
  const Json* ids = member(j, "operationIds");
  // A batch needs both a text `trackId` and an `operationIds` array; an empty array is accepted,
  // while a missing or non-array one yields no batch.
  if (!is_text(track) || ids == nullptr || !ids->is_array()) return std::nullopt;
  return Batch{track->get<std::string>(), text_list(*ids), bool_or(j, "carriesKernelPatch", false)};
}

std::size_t max_batch_arg(const Json& args) {
  const double n = number_or(args, "maxBatchEvents", static_cast<double>(kMaxBatchEvents));
  // Truncated after clamping, e.g. 0 gives 1, 12.7 gives 12 and 250000 gives 100000, so a plan
  // never has batches of zero events.
  return static_cast<std::size_t>(std::clamp(n, 1.0, 100000.0));
}

std::vector<std::string> text_list(const Json& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const auto& v : list) {
    // Non-string entries are dropped and the rest trimmed, so [" a ", 3, "b"] gives ["a", "b"].
    if (v.is_string()) out.push_back(trim_text(v.get_ref<const std::string&>()));
  }
  return out;
}

OrderedMap<TrackState> tracks_from_json(const Json& by_id) {
  OrderedMap<TrackState> out;
  if (!by_id.is_object()) return out;
  for (auto it = by_id.begin(); it != by_id.end(); ++it) {
    // Each track is read with its map key as its id, and non-object values are skipped.
    if (it->is_object()) out.set(it.key(), track_from_json(*it, it.key()));
  }
  return out;
}

GuestMigration migration_from_json(const Json& j) {
  GuestMigration m;
  m.targetAccountKey = string_or(j, "targetAccountKey");
  for (const auto& e : array_or_empty(j, "remainingEvents")) {
    if (e.is_object()) m.remainingEvents.push_back(e);
  }
  m.guestTrackStates = tracks_from_json(object_or_empty(j, "guestTrackStates"));
  m.guestSwipes = array_or_empty(j, "guestSwipes");
  // The kernel stays unset unless `guestPersonKernel` is an object, which lets callers tell "no
  // guest kernel" apart from an empty one.
  if (const Json* k = member(j, "guestPersonKernel"); k != nullptr && k->is_object()) {
    m.guestPersonKernel = kernel_from_json(*k, "");
  }
  return m;
}

}  // namespace studio::sync
