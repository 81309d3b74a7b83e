// Dispatcher entries of node checks. Bundle-reading entries take `bundle` or
// `trackId` (see engine/bundle_arg.h).
//   selectCheckQuestions      {bundle|trackId, trackState?, nodeId, scene?} -> [questionId]
//   resolveCheckScene         {requestedScene?, judged} -> scene
//   resolveCalibrationTarget  {map inputs…, id} -> {nodeId, axisId, scene} | null
//   checkSessionStep          {session?, action} -> session
//   reanchorStops             {locale?} -> [{value, caption}]
//   checkReview               {bundle|trackId, questionIds, answers, locale?} -> [question review]
//   graduationSummary         {trackState?, nodeId} -> {beforePct, afterPct, beforeText, afterText, deltaText}
//   checkOverview             {map inputs…, calibratingNodeId?, calibratingAxisId?} -> overview
// "map inputs" are those of buildGrowthMap.
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "engine/bundle_arg.h"
#include "engine/check_overview.h"
#include "engine/check_questions.h"
#include "engine/check_review.h"
#include "engine/check_session.h"
#include "engine/discover_args.h"

namespace studio {

using namespace discover;

void register_check_functions(FunctionTable& table) {
  table.add("selectCheckQuestions", [](const Json& args) -> CoreResult {
    BundleArg arg(args);
    auto bundle = arg.get();
    if (!bundle) return bundle.error();
    const TrackState track = track_state_arg(args, **bundle);
    Json ids = Json::array();
    for (const auto& id : check_question_ids(**bundle, track, string_or(args, "nodeId"),
                                             string_or(args, "scene", "diagnostic"))) {
      ids.push_back(id);
    }
    return CoreResult(std::move(ids));
  });

  table.add("resolveCheckScene", [](const Json& args) -> CoreResult {
    return CoreResult(resolve_check_scene(string_or(args, "requestedScene"), bool_or(args, "judged", false)));
  });

  table.add("resolveCalibrationTarget", [](const Json& args) -> CoreResult {
    BundleArg arg(args);
    auto bundle = arg.get();
    if (!bundle) return bundle.error();
    MapArgs map_args(args, **bundle);
    const GrowthMap map = build_growth_map(map_args.inputs());
    auto target = calibration_target(map, string_or(args, "id"));
    if (!target) return Json(nullptr);
    return CoreResult(Json{{"nodeId", target->nodeId}, {"axisId", target->axisId}, {"scene", target->scene}});
  });

  table.add("checkSessionStep", [](const Json& args) -> CoreResult {
    return CoreResult(check_session_step(object_or_empty(args, "session"), object_or_empty(args, "action")));
  });
  table.add("reanchorStops", [](const Json& args) -> CoreResult { return CoreResult(reanchor_stops(locale_arg(args))); });

  table.add("checkReview", [](const Json& args) -> CoreResult {
    BundleArg arg(args);
    auto bundle = arg.get();
    if (!bundle) return bundle.error();
    return CoreResult(check_review(**bundle, array_or_empty(args, "questionIds"),
                                       array_or_empty(args, "answers"), locale_arg(args)));
  });

  table.add("graduationSummary", [](const Json& args) -> CoreResult {
    const Json& stored = object_or_empty(args, "trackState");
    return CoreResult(graduation_summary(track_from_json(stored, ""), string_or(args, "nodeId")));
  });

  table.add("checkOverview", [](const Json& args) -> CoreResult {
    BundleArg arg(args);
    auto bundle = arg.get();
    if (!bundle) return bundle.error();
    MapArgs map_args(args, **bundle);
    const GrowthMap map = build_growth_map(map_args.inputs());
    return CoreResult(
        check_overview(map, string_or(args, "calibratingNodeId"), string_or(args, "calibratingAxisId")));
  });
}

}  // namespace studio
