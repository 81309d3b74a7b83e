// The camp catalogue of a track: the built-in list of the `communication`
// track, or camps derived from a bundle's programLinks and programsCurriculum.
#pragma once

#include "api/json.h"
#include "engine/track_bundle.h"

#include <string_view>

namespace studio {

// The built-in `communication` catalogue (content/camps/communication.json,
// compiled in); an empty array when it was absent at build time.
const Json& builtin_communication_catalogue();

// The `CampDefinition` list of a track in a locale (the `bootcamps` of its
// TrackView).
Json build_camp_catalogue(const TrackBundle& bundle, std::string_view locale);

}  // namespace studio
