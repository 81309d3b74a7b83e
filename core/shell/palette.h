// The command palette's items and their filtering.
//
// Items are built from what the frame knows (workspaces, actions, the open
// camp's days, tracks, camps, growth-map nodes or axes) and carry the kind
// and target the UI's command registry runs; the palette shows their label,
// category and hint.
#pragma once

#include "api/json.h"

#include <string_view>

namespace studio {

// args: {locale, editionId, isMac, privacyBlurEnabled, offersUpdateCheck,
//        openCamp?: {id, title, activeDayIndex, days: [{dayIndex, title}]},
//        multiTrack, tracks: [{id, title, shortTitle}], activeTrackId,
//        camps: [{id, title, durationDays, finalDeliverable}],
//        nodes: [{id, title, summary?, pillarTitle?}], axes: [{id, title, summary?}]}
// -> [{id, kind, target, dayIndex?, label, category, hint}]
Json build_palette_items(const Json& args);

// Items whose label, category or hint contains the trimmed, lower-cased
// query (all items for an empty one), grouped by category in order of first
// appearance: {count, groups: [{category, items}]}.
Json filter_palette_items(const Json& items, std::string_view query);

}  // namespace studio
