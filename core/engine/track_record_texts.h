// The JSON text of a track's per-record collections (node states, card
// contributions, undo entries), written from the texts of earlier saves where
// a record has not changed (see record_text_memo.h). One memo per thread and
// track id; the text is always what serialising from nothing gives.
#pragma once

#include "engine/learner_records.h"

#include <string>
#include <string_view>

namespace studio {

// Appends the value of `key` ("nodeStates", "activeCardContributions" or
// "undoStack") of `track` to `out`.
void write_track_records(const TrackState& track, std::string_view key, std::string& out);
// Drops the remembered texts of records of the track not written since the
// previous call (called once a whole track has been written).
void forget_unwritten_track_records(const std::string& track_id);
// Writes the track's records into the memo only, so that the first save after
// a load costs what later ones do.
void remember_track_records(const TrackState& track);

}  // namespace studio
