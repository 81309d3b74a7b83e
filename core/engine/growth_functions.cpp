// Dispatcher entries of daily growth and private source import, pure:
// records in, records out (the studio's vault goes through the studio*
// twins in shell/studio_growth_functions.cpp). A call that reads one track
// takes `bundle` or `trackId` (built-in registry). Argument shapes:
//   buildDailyPlan   {bundles?, trackIds?, primaryTrackId, trackStates?, personKernel?,
//                     enrolledCampIds?, locale, now} -> daily practice plan
//   growthAxes       {bundle | trackId, locale, mapPillars?, swipes?, quizScores?}
//                    -> {axes, priorityAxisId}
//   growthLocalTasks {bundle | trackId, axisId, dateKey, locale} -> day tasks
//   growthPlanView   {view} -> sanitised plan view with `tasks` (day tasks or null), or null
//   growthDay        {bundle | trackId, locale, dateKey, todayKey, timezoneOffset?, preferredAxisId?,
//                     mapPillars?, planView?, backendEdition?, planPending?, growthRecords?,
//                     dailyNotes?, completedSprintDates?, swipes?, quizScores?, enrolledCamps?,
//                     campsDoneToday?} -> day view
//   growthWeek       {dateKey, todayKey, completedSprintDates?, growthRecords?, growthHistory?,
//                     todayDone?} -> week strip
//   growthRecordsList {backendMode, growthRecords?, growthHistory?, limit?} -> records
//   growthSaveLocal  {log, kind, dateKey, taskId?, choiceIndex?, text?, title?, axisId?,
//                     trackId?, locale?, now} -> {ok, error?, log}
//   growthApplyRecord {log, record, title?, now} -> log
//   growthRecordRequest {planView, dateKey, kind, taskId?, choiceIndex?, text?, operationId}
//                    -> {planId, body} or null
//   byodDetectChapters {excerpt, locale} -> chapters
//   byodTextProblem  {text, locale} -> message or null
//   byodImportRequest {title, fileName, rawSampleText, selectedChapterIds?, ephemeralMemoryOnly?,
//                     locale} -> {ok, error?, body?}
//   byodLocalSource  {…import request, now} -> source record
//   byodMapBackendSource {…import request, answer, now} -> source record or null
// A `log` is {growthRecords, dailyNotes, completedSprintDates, artifacts}.
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "engine/bundle_arg.h"
#include "engine/daily_plan.h"
#include "engine/growth_axis.h"
#include "engine/growth_day.h"
#include "engine/growth_log.h"
#include "engine/growth_tasks.h"
#include "engine/iso_time.h"
#include "engine/source_import.h"
#include "engine/sync_records.h"

namespace studio {
namespace {

// Non-string entries are skipped, and anything that is not an array gives an empty list.
std::vector<std::string> strings_of(const Json& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const auto& v : list) {
    if (v.is_string()) out.push_back(v.get<std::string>());
  }
  return out;
}

// Returns null when the key is missing, so the growth sources below stay null for absent
// arguments.
const Json* arg(const Json& args, std::string_view key) { return member(args, key); }

// The axes are computed again on each call from the bundle, the locale and the learner's optional
// map pillars, swipes and quiz scores.
std::vector<growth::AxisSummary> axes_arg(const Json& args, const TrackBundle* bundle) {
  return growth::axis_summaries({bundle, string_or(args, "locale"), arg(args, "mapPillars"), arg(args, "swipes"),
                                 arg(args, "quizScores")});
}

// The growth log of a call, each value made the right type.
struct LogArg {
  // Holds copies of the four log values, normalised to objects or arrays, so a missing or wrongly
  // typed member starts empty.
  Json records, notes, dates, artifacts;
  explicit LogArg(const Json& log)
      : records(object_or_empty(log, "growthRecords")),
        notes(object_or_empty(log, "dailyNotes")),
        dates(array_or_empty(log, "completedSprintDates")),
        artifacts(array_or_empty(log, "artifacts")) {}
  // The view holds references to this object's members, so edits made through it show up in
  // `json()`. The LogArg must outlive the view.
  growth::GrowthLog view() { return {records, notes, dates, artifacts}; }
  Json json() const {
    return Json{{"growthRecords", records}, {"dailyNotes", notes}, {"completedSprintDates", dates}, {"artifacts", artifacts}};
  }
};

byod::ImportRequest import_arg(const Json& args) {
  byod::ImportRequest r;
  r.title = string_or(args, "title");
  r.fileName = string_or(args, "fileName");
  r.rawSampleText = string_or(args, "rawSampleText");
  r.selectedChapterIds = strings_of(array_or_empty(args, "selectedChapterIds"));
  // Unlike the other flags, `ephemeralMemoryOnly` defaults to true when the caller omits it.
  r.ephemeralMemoryOnly = bool_or(args, "ephemeralMemoryOnly", true);
  r.locale = string_or(args, "locale");
  return r;
}

}  // namespace

void register_growth_functions(FunctionTable& table) {
  table.add("buildDailyPlan", [](const Json& args) -> CoreResult {
    const TrackRegistry registry = registry_arg(args);
    growth::DailyPlanInput in;
    in.registry = &registry;
    // Any `trackIds` member, even one that is not an array, replaces the registry's full id list.
    // A non-array gives an empty list.
    in.trackIds = member(args, "trackIds") != nullptr ? strings_of(args["trackIds"]) : registry.ids();
    in.primaryTrackId = string_or(args, "primaryTrackId");
    // `registry` and `states` are locals whose addresses go into `in`, so the plan must be built
    // before the lambda returns.
    const OrderedMap<TrackState> states = sync::tracks_from_json(object_or_empty(args, "trackStates"));
    in.trackStates = &states;
    if (const Json* k = member(args, "personKernel"); k != nullptr && k->is_object()) {
      in.kernel = kernel_from_json(*k, in.primaryTrackId);
    }
    in.enrolledCampIds = strings_of(array_or_empty(args, "enrolledCampIds"));
    in.locale = string_or(args, "locale");
    in.now = number_or(args, "now", 0);
    return Json(growth::build_daily_plan(in));
  });

  table.add("growthAxes", [](const Json& args) -> CoreResult {
    const BundleArg arg_bundle(args);
    auto bundle = arg_bundle.get();
    // A missing or unknown bundle or track id is returned as the call's error.
    if (!bundle) return bundle.error();
    const auto axes = axes_arg(args, *bundle);
    Json list = Json::array();
    for (const auto& a : axes) list.push_back(growth::to_json(a));
    const growth::AxisSummary* top = growth::priority_axis(axes);
    // `priorityAxisId` is null when there are no axes.
    return Json(Json{{"axes", std::move(list)}, {"priorityAxisId", top ? Json(top->id) : Json(nullptr)}});
  });

  table.add("growthLocalTasks", [](const Json& args) -> CoreResult {
    const BundleArg arg_bundle(args);
    auto bundle = arg_bundle.get();
    if (!bundle) return bundle.error();
    const auto axes = axes_arg(args, *bundle);
    // An unknown or empty `axisId` falls back to the priority axis, and null is returned only when
    // the bundle yields no axes at all.
    const growth::AxisSummary* axis = growth::find_axis(axes, string_or(args, "axisId"));
    if (axis == nullptr) axis = growth::priority_axis(axes);
    if (axis == nullptr) return Json(nullptr);
    return Json(
        growth::local_tasks(**bundle, *axis, string_or(args, "dateKey"), string_or(args, "locale")));
  });

  table.add("growthPlanView", [](const Json& args) -> CoreResult {
    // A view that fails sanitising gives null. Otherwise `tasks` is always set, to null when the
    // backend tasks cannot be read from the view.
    auto view = growth::sanitize_plan_view(object_or_empty(args, "view"));
    if (!view) return Json(nullptr);
    auto tasks = growth::backend_tasks(*view);
    (*view)["tasks"] = tasks ? std::move(*tasks) : Json(nullptr);
    return Json(std::move(*view));
  });

  table.add("growthDay", [](const Json& args) -> CoreResult {
    const BundleArg arg_bundle(args);
    auto bundle = arg_bundle.get();
    if (!bundle) return bundle.error();
    const auto axes = axes_arg(args, *bundle);
    std::optional<Json> view;
    // Only object plan views are sanitised. `view` lives in this lambda's scope, so the pointer
    // stored in `in.planView` stays valid for the `growth_day` call.
    if (const Json* v = member(args, "planView"); v != nullptr && v->is_object()) view = growth::sanitize_plan_view(*v);
    growth::DayInput in;
    in.bundle = *bundle;
    in.locale = string_or(args, "locale");
    in.dateKey = string_or(args, "dateKey");
    // Without `todayKey`, the requested date is treated as today.
    in.todayKey = string_or(args, "todayKey", in.dateKey);
    in.timezoneOffset = static_cast<int>(number_or(args, "timezoneOffset", 0));
    in.axes = &axes;
    in.preferredAxisId = optional_string(args, "preferredAxisId");
    in.planView = view ? &*view : nullptr;
    in.backendEdition = bool_or(args, "backendEdition", false);
    in.planPending = bool_or(args, "planPending", false);
    // The growth history is the fifth source. The order must match the fields of GrowthSources.
    in.sources = {arg(args, "growthRecords"), arg(args, "dailyNotes"), arg(args, "completedSprintDates"),
                  arg(args, "swipes"), arg(args, "growthHistory")};
    in.enrolledCamps = static_cast<int>(number_or(args, "enrolledCamps", 0));
    in.campsDoneToday = static_cast<int>(number_or(args, "campsDoneToday", 0));
    return Json(growth::growth_day(in));
  });

  table.add("growthWeek", [](const Json& args) -> CoreResult {
    // The week strip needs neither notes nor the explore log, so those sources are null.
    const growth::GrowthSources sources{arg(args, "growthRecords"), nullptr, arg(args, "completedSprintDates"),
                                        nullptr, arg(args, "growthHistory")};
    return Json(growth::growth_week(string_or(args, "dateKey"), string_or(args, "todayKey"), sources,
                                              bool_or(args, "todayDone", false)));
  });

  table.add("growthRecordsList", [](const Json& args) -> CoreResult {
    const growth::GrowthSources sources{arg(args, "growthRecords"), nullptr, nullptr, nullptr,
                                        arg(args, "growthHistory")};
    // The limit defaults to 200 and is clamped to 0 through 10000 before the cast, so negative or
    // huge numbers cannot wrap the size_t.
    const auto limit = static_cast<std::size_t>(std::clamp(number_or(args, "limit", 200), 0.0, 10000.0));
    return Json(growth::growth_records_list(bool_or(args, "backendMode", false), sources, limit));
  });

  // The log is edited through `g` and returned whole. Failed saves return early with `ok: false`
  // and no log, so the caller keeps its old one.
  table.add("growthSaveLocal", [](const Json& args) -> CoreResult {
    LogArg log(object_or_empty(args, "log"));
    auto g = log.view();
    const std::string kind = string_or(args, "kind");
    const std::string date = string_or(args, "dateKey");
    const std::string task = string_or(args, "taskId");
    const std::string text = string_or(args, "text");
    // The locale defaults to "zh-Hans" here, which only changes the language of the empty-text
    // errors.
    const std::string locale = string_or(args, "locale", "zh-Hans");
    const std::string now = format_iso_ms(number_or(args, "now", 0));
    if (kind == "reading") {
      growth::save_reading(g, date, task, static_cast<int>(number_or(args, "choiceIndex", 0)),
                           string_or(args, "axisId"), now);
    } else if (kind == "expression") {
      // Text made only of whitespace counts as empty for expressions and notes. Reading saves need
      // no text.
      if (trim_text(text).empty()) return Json(Json{{"ok", false}, {"error", growth::empty_writing_error(locale)}});
      growth::save_writing(g, date, task, string_or(args, "title"), text, string_or(args, "axisId"),
                           string_or(args, "trackId"), now);
    } else if (kind == "discovery-note") {
      if (trim_text(text).empty()) return Json(Json{{"ok", false}, {"error", growth::empty_note_error(locale)}});
      growth::save_note(g, date, text);
    } else {
      return Error{"growthSaveLocal needs `kind` reading, expression or discovery-note."};
    }
    return Json(Json{{"ok", true}, {"log", log.json()}});
  });

  table.add("growthApplyRecord", [](const Json& args) -> CoreResult {
    LogArg log(object_or_empty(args, "log"));
    auto g = log.view();
    // A record that fails sanitising is skipped, and the normalised log is returned unchanged.
    if (auto record = growth::sanitize_record(object_or_empty(args, "record"))) {
      growth::apply_record(g, *record, string_or(args, "title"), format_iso_ms(number_or(args, "now", 0)));
    }
    return Json(log.json());
  });

  table.add("growthRecordRequest", [](const Json& args) -> CoreResult {
    auto view = growth::sanitize_plan_view(object_or_empty(args, "planView"));
    if (!view) return Json(nullptr);
    std::optional<int> choice;
    // A missing `choiceIndex` stays empty, so `record_request` refuses reading saves that lack
    // one.
    if (auto c = optional_number(args, "choiceIndex")) choice = static_cast<int>(*c);
    auto request = growth::record_request(*view, string_or(args, "dateKey"), string_or(args, "kind"),
                                          string_or(args, "taskId"), choice, string_or(args, "text"),
                                          string_or(args, "operationId"));
    return Json(request ? std::move(*request) : Json(nullptr));
  });

  table.add("byodDetectChapters", [](const Json& args) -> CoreResult {
    return Json(byod::detect_chapters(string_or(args, "excerpt"), string_or(args, "locale")));
  });

  table.add("byodTextProblem", [](const Json& args) -> CoreResult {
    auto problem = byod::text_problem(string_or(args, "text"), string_or(args, "locale"));
    return Json(problem ? Json(*problem) : Json(nullptr));
  });

  table.add("byodImportRequest", [](const Json& args) -> CoreResult {
    const byod::ImportRequest r = import_arg(args);
    // The same text check as `byodTextProblem` runs before any request body is built, and its
    // message becomes the error.
    if (auto problem = byod::text_problem(r.rawSampleText, r.locale)) {
      return Json(Json{{"ok", false}, {"error", *problem}});
    }
    return Json(Json{{"ok", true}, {"body", byod::backend_request_body(r)}});
  });

  table.add("byodLocalSource", [](const Json& args) -> CoreResult {
    return Json(byod::local_preview_source(import_arg(args), number_or(args, "now", 0)));
  });

  table.add("byodMapBackendSource", [](const Json& args) -> CoreResult {
    auto source = byod::map_backend_source(import_arg(args), object_or_empty(args, "answer"), number_or(args, "now", 0));
    return Json(source ? std::move(*source) : Json(nullptr));
  });
}

}  // namespace studio
