// Dispatcher entries of the discover workspace on the studio's state (see
// shell/studio_discover.h). Each reads the active track of the one studio:
//   studioExploreFeed       {locale?, actor?, now} -> feed + {header, counter, actKey, actNumber}
//   studioGrowthMap         {locale?, compareSnapshotId?, extraEnrolledCampIds?, now} -> lean `v3Map`
//   studioGrowthMapContent  {locale?} -> the texts the lean map is joined with
//   studioCheckStart        {nodeId, scene?, locale?, now} -> {nodeId, axisId, scene, questionIds}
//   studioCalibrationTarget {id, locale?, now} -> {nodeId, axisId, scene} | null
//   studioCheckOverview     {calibratingNodeId?, calibratingAxisId?, locale?, now} -> overview
//   studioCheckReview       {questionIds, answers, locale?} -> result review
//   studioGraduationSummary {nodeId} -> {beforePct, afterPct, beforeText, afterText, deltaText}
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "shell/studio.h"
#include "shell/studio_discover.h"

namespace studio {
namespace {

using Selector = Json (*)(const Studio&, const Json&);

void add_selector(FunctionTable& table, const char* name, Selector selector) {
  table.add(name, [selector](const Json& args) -> CoreResult { return CoreResult(selector(shared_studio(), args)); });
}

}  // namespace

void register_discover_studio_functions(FunctionTable& table) {
  table.add("studioExploreFeed", [](const Json& args) -> CoreResult {
    const std::string& feed = select_explore_feed(shared_studio(), args);
    if (feed.empty()) return Error{"studioExploreFeed: the active track has no bundle."};
    return CoreValue::json_text(feed);
  });
  table.add("studioGrowthMap", [](const Json& args) -> CoreResult {
    const std::string& map = select_growth_map(shared_studio(), args);
    if (map.empty()) return Error{"studioGrowthMap: the active track has no bundle."};
    return CoreValue::json_text(map);
  });
  table.add("studioGrowthMapContent", [](const Json& args) -> CoreResult {
    const std::string& content = select_growth_map_content(shared_studio(), args);
    if (content.empty()) return Error{"studioGrowthMapContent: the active track has no bundle."};
    return CoreValue::json_text(content);
  });
  add_selector(table, "studioCheckStart", &select_check_start);
  add_selector(table, "studioCalibrationTarget", &select_calibration_target);
  add_selector(table, "studioCheckOverview", &select_check_overview);
  add_selector(table, "studioCheckReview", &select_check_review);
  add_selector(table, "studioGraduationSummary", &select_graduation_summary);
}

}  // namespace studio
