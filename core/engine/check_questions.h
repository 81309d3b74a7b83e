// Which questions a node check asks, in which scene, and which node a check
// request lands on.
#pragma once

#include "api/json.h"
#include "engine/growth_map.h"
#include "engine/learner_records.h"
#include "engine/track_bundle.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studio::discover {

inline constexpr std::string_view kDiagnostic = "diagnostic";
inline constexpr std::string_view kRecalibration = "recalibration";
inline constexpr std::string_view kCampRetest = "camp_retest";

// The bundle questions of a check (`selectCheckQuestions`): up to 4 for an
// ordinary check, avoiding retest-reserved and already answered ones while
// enough remain; up to 5 for a camp retest, reaching into the camp's other
// nodes.
std::vector<const Json*> select_check_questions(const TrackBundle& bundle, const TrackState& track,
                                                std::string_view node_id, std::string_view scene);

// The ids a check runs: the selection where it names questions a check can
// ask, else the node's first three such questions.
std::vector<std::string> check_question_ids(const TrackBundle& bundle, const TrackState& track,
                                            std::string_view node_id, std::string_view scene);

// The scene of a started check: "camp_retest" when requested, else
// "recalibration" for a node that already has a judgment, else "diagnostic".
std::string resolve_check_scene(std::string_view requested, bool judged);

struct CalibrationTarget {
  std::string nodeId, axisId, scene;
};

// `setCalibratingAxisId`: a node id selects that node; a pillar id (or the
// part after its colon) selects the pillar's highest-priority node (muted
// ones included), else the bundle's first node. Null when nothing is chosen.
std::optional<CalibrationTarget> calibration_target(const GrowthMap& map, std::string_view id);

}  // namespace studio::discover
