// The discover workspace's selectors on the studio's state: the explore feed
// with its header, the growth map model, and what a node check needs. Each is
// cached per vault version (and per argument set), so the screens re-select
// cheaply after every change.
//
// `now` is part of the cache key: the screens pass the time they captured
// when the version last moved, not a fresh clock reading per render.
#pragma once

#include "api/json.h"
#include "shell/studio.h"

namespace studio {

// The two selectors the screens read after every answer answer JSON text
// (cached as it is sent), or "" when the active track has no bundle.

// {locale?, actor?, now} → the feed of the active track plus
// `header` {answeredCount, deckSize, litCount, checkedCount, activeCount},
// `counter` ("03/10"), `actKey` and `actNumber`.
const std::string& select_explore_feed(const Studio& studio, const Json& args);

// {locale?, compareSnapshotId?, extraEnrolledCampIds?, now} → the lean map
// model of the active track (`v3Map` without its content texts).
const std::string& select_growth_map(const Studio& studio, const Json& args);

// {locale?} → the content texts the lean map is joined with; kept per track
// and locale for the life of the studio.
const std::string& select_growth_map_content(const Studio& studio, const Json& args);

// {nodeId?, scene?, locale?, now} → {nodeId, axisId, scene, questionIds}: the
// check a start request runs (its scene resolved against the map). A missing
// or unknown node gives a null nodeId and no questions.
Json select_check_start(const Studio& studio, const Json& args);

// {id, locale?, now} → {nodeId, axisId, scene} | null (`setCalibratingAxisId`).
Json select_calibration_target(const Studio& studio, const Json& args);

// {calibratingNodeId?, calibratingAxisId?, locale?, now} → the check overview.
Json select_check_overview(const Studio& studio, const Json& args);

// {questionIds, answers, locale?} → the result review of the active track.
Json select_check_review(const Studio& studio, const Json& args);

// {nodeId} → the graduation summary of the active track.
Json select_graduation_summary(const Studio& studio, const Json& args);

}  // namespace studio
