// Evidence sync with the backend: the wire form of queued events, the batches
// a flush sends, which events leave the queue after an answer, and the merge
// of the backend's learner map and person kernel into local state.
//
// Everything here is pure; the UI sends the batches and reports back. Backend
// answers are outside input: every field is read on its own, wrong-typed or
// non-finite values are ignored and numbers are clamped, so a damaged map can
// never replace good local state.
#pragma once

#include "api/json.h"
#include "engine/learner_records.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace studio::sync {

// Events per batch request. A long offline queue is sent in several requests
// so that no single request grows without bound (and always times out).
inline constexpr std::size_t kMaxBatchEvents = 500;

// The wire form of one queued event, with `clientOffsetMs` measured at `send_time`.
Json wire_event(const Json& event, double send_time);

struct Batch {
  std::string trackId;
  std::vector<std::string> operationIds;  // in send order
  bool carriesKernelPatch = false;
};

// The batches of a flush: tracks in order of first appearance in the queue
// (plus the active track when a kernel patch is sent), each track's events
// ordered by `createdAt` time then operation id and cut into batches of at
// most `max_events`. The kernel patch rides on the active track's first batch
// (an empty batch when that track has no events). Events without an
// operation id are never sent: the backend could not acknowledge them.
std::vector<Batch> plan_flush(const std::vector<Json>& queue, std::string_view active_track_id,
                              bool with_kernel_patch, std::size_t max_events = kMaxBatchEvents);

// The request body of one batch: {trackId, locale, personKernelPatch?, events}.
// Events named by the batch but no longer queued are left out.
Json batch_body(const std::vector<Json>& queue, const Batch& batch, std::string_view locale,
                const Json* kernel_patch, double send_time);

// The operation ids that leave the queue after a successful batch: the sent
// ones, or, when the backend lists `acceptedOperationIds`, only the sent ones
// it lists.
std::unordered_set<std::string> accepted_ids(const std::vector<std::string>& sent, const Json& response);

// The queue without the given operation ids (events queued meanwhile stay).
std::vector<Json> without_operations(const std::vector<Json>& queue, const std::unordered_set<std::string>& ids);

// Merges a backend learner map into a track state, node by node and field by
// field. `known_node` (when given) filters out ids the track's bundle does not
// have.
void apply_server_map(TrackState& track, const Json& map, double now,
                      const std::function<bool(std::string_view)>& known_node = nullptr);

// The backend kernel of a sync: the map's, else the tracks list's, else none.
const Json* backend_kernel(const Json* map, const Json* tracks_list);

// The local kernel merged with a backend kernel (see the cloud sync rules).
// `locked_track_id` is set for locked editions.
PersonKernel merge_kernel(const PersonKernel& local, const Json& backend, std::string_view locked_track_id,
                          std::string_view active_track_id);

}  // namespace studio::sync
