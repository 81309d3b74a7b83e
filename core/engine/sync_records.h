// JSON pairs of the sync records that cross the core boundary: flush batches
// and the pending guest migration.
#pragma once

#include "api/json.h"
#include "engine/evidence_sync.h"
#include "engine/guest_migration.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::sync {

Json to_json(const std::vector<Batch>& batches);
// A batch the caller hands back; none without a track id or an id list.
std::optional<Batch> batch_from_json(const Json& j);

// `maxBatchEvents` of a call, else the default batch size.
std::size_t max_batch_arg(const Json& args);

std::vector<std::string> text_list(const Json& list);
OrderedMap<TrackState> tracks_from_json(const Json& by_id);

// {remainingEvents, guestTrackStates, guestSwipes, guestPersonKernel} (and
// `targetAccountKey` when set).
GuestMigration migration_from_json(const Json& j);

}  // namespace studio::sync
