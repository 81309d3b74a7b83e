// Dispatcher entries of daily growth and private source import on the
// studio's state (see shell/studio_growth.h for the argument shapes):
//   studioDailyPlan, studioGrowthDay, studioGrowthWeek, studioGrowthRecords,
//   growthRecordRequest… selectors and request builders;
//   saveGrowthLocal, setPreferredGrowthAxisId, openDailyMicroPractice,
//   growthCachePlanView, growthSetHistory, growthApplyRecordResult,
//   dailyPlanSetBackend, importByodSourcePreview… operations.
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "shell/op_answer.h"
#include "shell/studio_growth.h"

namespace studio {
namespace {

using Selector = Json (*)(const Studio&, const Json&);
using Operation = Result<Json> (*)(Studio&, const Json&);

// Selectors run against the shared studio, and their JSON is the CoreResult as it stands.
void add(FunctionTable& table, const char* name, Selector fn) {
  table.add(name, [fn](const Json& args) -> CoreResult { return fn(shared_studio(), args); });
}

// Operations get the shared studio mutably. op_answer pairs their result with the version read
// after the call, so the caller sees the version that the change produced.
void add(FunctionTable& table, const char* name, Operation fn) {
  table.add(name, [fn](const Json& args) -> CoreResult {
    Studio& s = shared_studio();
    const Result<Json> done = fn(s, args);
    return op_answer(done, s.version());
  });
}

}  // namespace

// The pointer type picks the overload: functions taking a const Studio and returning Json become
// selectors, and functions taking a mutable Studio and returning Result<Json> become operations.
void register_studio_growth_functions(FunctionTable& table) {
  add(table, "studioDailyPlan", &studio_growth::daily_plan);
  add(table, "studioGrowthDay", &studio_growth::day);
  add(table, "studioGrowthWeek", &studio_growth::week);
  add(table, "studioGrowthRecords", &studio_growth::records);
  add(table, "studioGrowthRecordRequest", &studio_growth::record_request);
  add(table, "studioGrowthPlanView", &studio_growth::plan_view);
  add(table, "studioGrowthTodayPlanRequest", &studio_growth::today_plan_request);

  add(table, "saveGrowthLocal", &studio_growth::save_local);
  add(table, "setPreferredGrowthAxisId", &studio_growth::set_preferred_axis);
  add(table, "openDailyMicroPractice", &studio_growth::open_micro_practice);
  add(table, "growthCachePlanView", &studio_growth::cache_plan_view);
  add(table, "growthSetHistory", &studio_growth::set_history);
  add(table, "growthApplyRecordResult", &studio_growth::apply_record_result);
  add(table, "dailyPlanSetBackend", &studio_growth::set_backend_daily_plan);
  add(table, "importByodSourcePreview", &studio_growth::import_source);
}

}  // namespace studio
