/*
 * Turns the learner vault and the run state's backend caches into growth views, and applies growth
 * writes to them. The selectors (daily_plan, day, week) run their work inside s.select under a key
 * built from the function name and arguments, so repeated calls with equal arguments reuse one
 * answer. day and week build axis summaries and a growth::DayInput from the same vault sources.
 * Operations write through log_of, which hands the growth engine four vault slots, and then call
 * s.touch(). Backend data comes in through cache_plan_view, set_history, apply_record_result and
 * set_backend_daily_plan, and day, records, record_request and daily_plan read it back.
 */
#include "shell/studio_growth.h"

#include "engine/civil_date.h"
#include "engine/daily_plan.h"
#include "engine/growth_day.h"
#include "engine/growth_log.h"
#include "engine/growth_tasks.h"
#include "engine/iso_time.h"
#include "engine/source_import.h"
#include "engine/track_view.h"
#include "shell/studio_discover.h"

#include <cmath>

namespace studio::studio_growth {
namespace {

// Default cap on the records list when the call gives no `limit`; a given limit is clamped to
// 0..10000 instead.
constexpr std::size_t kRecordsLimit = 200;

// Picks the locale in three steps: a non-empty `locale` argument, else the vault's
// `preferredLanguage`, else zh-Hans. An empty argument string falls through like a missing one.
std::string locale_of(const Studio& s, const Json& args) {
  if (auto l = optional_string(args, "locale"); l && !l->empty()) return *l;
  const std::string stored = string_or(s.vault().doc(), "preferredLanguage");
  return stored.empty() ? "zh-Hans" : stored;
}

// A plain vault value of the wanted shape, created (or replaced when damaged).
Json& vault_slot(LearnerVault& v, std::string_view key, bool object) {
  Json* slot = v.mutable_value(key);
  // A slot of the wrong kind, such as an array where an object is wanted, is overwritten and its
  // content dropped, so callers can always write through the returned reference.
  if (slot == nullptr || (object ? !slot->is_object() : !slot->is_array())) {
    v.set_value(key, object ? Json::object() : Json::array());
    // The pointer is read again after set_value, because the earlier one was null or pointed at
    // the replaced value.
    slot = v.mutable_value(key);
  }
  return *slot;
}

// Builds a GrowthLog from the four vault slots it writes: records and notes as objects, sprint
// dates and artifacts as arrays. Each call may repair damaged slots as a side effect, so it needs
// a mutable vault.
growth::GrowthLog log_of(LearnerVault& v) {
  return {vault_slot(v, "growthRecords", true), vault_slot(v, "dailyNotes", true),
          vault_slot(v, "completedSprintDates", false), vault_slot(v, "artifacts", false)};
}

std::optional<std::string> preferred_axis(const Studio& s) {
  return optional_string(s.vault().doc(), "preferredGrowthAxisId");
}

// Gives the backend plan view cached for a date, or null when none is cached or the entry is not
// an object, so callers treat a damaged entry like an absent one.
const Json* cached_plan_view(const Studio& s, std::string_view date_key) {
  const Json* view = member(s.run_state().growthPlansByDate, date_key);
  return view != nullptr && view->is_object() ? view : nullptr;
}

// Read-only counterpart of log_of: pointers to the vault slots plus the backend history from the
// run state, without creating or repairing any slot.
growth::GrowthSources sources_of(const Studio& s) {
  const LearnerVault& v = s.vault();
  return {&v.value("growthRecords"), &v.value("dailyNotes"), &v.value("completedSprintDates"), &v.value("swipes"),
          &s.run_state().growthHistory};
}

// Gathers everything growth_day reads. The axes vector is held by pointer, so it must outlive the
// returned input; day keeps it in a local for the whole call.
growth::DayInput day_input(const Studio& s, const Json& args, const std::vector<growth::AxisSummary>& axes) {
  growth::DayInput in;
  in.bundle = s.bundle(s.vault().activeTrackId());
  in.locale = locale_of(s, args);
  in.dateKey = string_or(args, "dateKey");
  // todayKey defaults to dateKey, so a call without it treats the viewed day as today.
  in.todayKey = string_or(args, "todayKey", in.dateKey);
  // The offset is clamped to ±1440 minutes (one day) before the int cast, e.g. 2000 becomes 1440
  // and a missing value becomes 0.
  in.timezoneOffset = static_cast<int>(std::clamp(number_or(args, "timezoneOffset", 0), -1440.0, 1440.0));
  in.axes = &axes;
  in.preferredAxisId = preferred_axis(s);
  in.planView = cached_plan_view(s, in.dateKey);
  in.backendEdition = bool_or(args, "backendEdition", false);
  in.planPending = bool_or(args, "planPending", false);
  in.sources = sources_of(s);
  // Camp counts are clamped to 0..1000 and truncated by the cast, e.g. 2.7 becomes 2.
  in.enrolledCamps = static_cast<int>(std::clamp(number_or(args, "enrolledCamps", 0), 0.0, 1000.0));
  in.campsDoneToday = static_cast<int>(std::clamp(number_or(args, "campsDoneToday", 0), 0.0, 1000.0));
  return in;
}

// The selector's cache key: the function and every argument it reads.
std::string cache_key(std::string_view fn, const Json& args) { return std::string(fn) + args.dump(); }

// Reads only what the workspace shows of a backend daily plan.
Json backend_primary(const Json& plan) {
  // Keeps only four fields of the primary slot; a missing or non-object slot gives null.
  const Json* slot = member(plan, "primarySlot");
  if (slot == nullptr || !slot->is_object()) return nullptr;
  // Minutes default to growth::kPrimaryMinutes and are clamped into 0..kBudgetMinutesCap; the test
  // sends 99 and expects 8 back.
  return Json{{"estimatedMinutes", std::clamp(number_or(*slot, "estimatedMinutes", growth::kPrimaryMinutes), 0.0,
                                              growth::kBudgetMinutesCap)},
              {"nodeTitle", string_or(*slot, "nodeTitle")},
              {"title", string_or(*slot, "title")},
              {"coachingAnchor", string_or(*slot, "coachingAnchor")}};
}

}  // namespace

// With a time, parses the growth map selector's text without throwing and keeps only its `pillars`
// array. Text that does not parse, or has no pillars array, leaves map_pillars null, and the
// summaries then get no map, as they also do when no time is given.
std::vector<growth::AxisSummary> axes(const Studio& s, std::string_view locale, std::optional<double> now) {
  const LearnerVault& v = s.vault();
  Json map_pillars;
  if (now) {
    const std::string& map = select_growth_map(s, Json{{"locale", locale}, {"now", *now}});
    Json parsed = Json::parse(map, nullptr, false);
    if (const Json* pillars = member(parsed, "pillars"); pillars != nullptr && pillars->is_array()) map_pillars = *pillars;
  }
  return growth::axis_summaries({s.bundle(v.activeTrackId()), std::string(locale),
                                 map_pillars.is_array() ? &map_pillars : nullptr, &v.value("swipes"),
                                 &v.value("quizScores")});
}

Json daily_plan(const Studio& s, const Json& args) {
  // Cached per minute: the retention slot moves with time, but not faster.
  const double minute = std::floor(number_or(args, "now", 0) / 60000) * 60000;
  const std::string locale = locale_of(s, args);
  // The key holds only the locale and the minute. The test shows that a backend plan set within
  // the same minute still appears, so this entry does not outlast that operation's s.touch().
  return s.select("dailyPlan:" + locale + ":" + std::to_string(saturated_integer(minute)), [&] {
    const LearnerVault& v = s.vault();
    const EditionTracks edition = tracks_for_edition(s.profile(), locale, v.activeTrackId(), s.registry());
    growth::DailyPlanInput in;
    in.registry = &s.registry();
    // Only the edition's track ids are kept; the view locale paired with each bundle is unused
    // here.
    for (const auto& [bundle, view_locale] : edition.tracks) in.trackIds.push_back(bundle->id());
    // An empty active track from the edition falls back to the vault's active track.
    in.primaryTrackId = edition.active_track_id.empty() ? v.activeTrackId() : edition.active_track_id;
    in.trackStates = &v.tracks();
    // The kernel is set only when the vault holds a personKernel object.
    if (v.value("personKernel").is_object()) in.kernel = v.kernel();
    // Non-string camp ids are skipped.
    for (const auto& id : array_or_empty(v.doc(), "enrolledCampIds")) {
      if (id.is_string()) in.enrolledCampIds.push_back(id.get<std::string>());
    }
    in.locale = locale;
    in.now = minute;
    Json plan = growth::build_daily_plan(in);
    const auto& backend = s.run_state().backendDailyPlan;
    // With a backend plan, the local primary slot is replaced wholesale by the trimmed backend
    // one, which is null if that plan had no usable slot.
    plan["source"] = backend ? "backend" : "local";
    if (backend) plan["primarySlot"] = backend_primary(*backend);
    return plan;
  });
}

// Cached under the whole argument object, so any differing field, `now` included, makes a new
// entry. `now` matters only to axes, which then read the growth map.
Json day(const Studio& s, const Json& args) {
  return s.select(cache_key("growthDay", args), [&] {
    const auto list = axes(s, locale_of(s, args), optional_number(args, "now"));
    return growth::growth_day(day_input(s, args, list));
  });
}

// Builds today's day view (the arguments with dateKey set to todayKey) only to learn whether today
// has a done task, and passes that to growth_week for the viewed date. The nested day call goes
// through its own cache.
Json week(const Studio& s, const Json& args) {
  return s.select(cache_key("growthWeek", args), [&] {
    Json today_args = args;
    today_args["dateKey"] = string_or(args, "todayKey");
    const Json today = day(s, today_args);
    // A missing progress object or done count counts as not done.
    const bool today_done = number_or(object_or_empty(today, "progress"), "done", 0) > 0;
    return growth::growth_week(string_or(args, "dateKey"), string_or(args, "todayKey"), sources_of(s), today_done);
  });
}

Json records(const Studio& s, const Json& args) {
  const auto limit = static_cast<std::size_t>(std::clamp(number_or(args, "limit", kRecordsLimit), 0.0, 10000.0));
  return growth::growth_records_list(bool_or(args, "backendMode", false), sources_of(s), limit);
}

// Needs a backend plan view cached for the date. Without one, or when growth::record_request
// yields nothing, the answer is null.
Json record_request(const Studio& s, const Json& args) {
  const std::string date = string_or(args, "dateKey");
  const Json* view = cached_plan_view(s, date);
  if (view == nullptr) return nullptr;
  std::optional<int> choice;
  // choiceIndex is truncated to int, e.g. 1.8 becomes 1, and stays unset when absent.
  if (auto c = optional_number(args, "choiceIndex")) choice = static_cast<int>(*c);
  auto request = growth::record_request(*view, date, string_or(args, "kind"), string_or(args, "taskId"), choice,
                                        string_or(args, "text"), string_or(args, "operationId"));
  return request ? std::move(*request) : Json(nullptr);
}

Json plan_view(const Studio& s, const Json& args) {
  const Json* view = cached_plan_view(s, string_or(args, "dateKey"));
  return view != nullptr ? *view : Json(nullptr);
}

// Sends only the part of the preferred axis id after its last colon, e.g. communication:repair
// becomes repair. An id without a colon goes whole, and an unset or empty preference adds no
// field.
Json today_plan_request(const Studio& s, const Json& args) {
  Json body = Json{{"operationId", string_or(args, "operationId")}};
  if (auto preferred = preferred_axis(s); preferred && !preferred->empty()) {
    const auto colon = preferred->rfind(':');
    body["preferredDirectionId"] = colon == std::string::npos ? *preferred : preferred->substr(colon + 1);
  }
  return body;
}

// Validates in a fixed order, and the first failing check picks the error: the date, the task id
// (not needed for notes), empty text per kind, the reading choice, then the kind itself. So an
// unknown kind with a task id reaches the last check.
Result<Json> save_local(Studio& s, const Json& args) {
  const std::string kind = string_or(args, "kind");
  const std::string date = string_or(args, "dateKey");
  const std::string task = string_or(args, "taskId");
  const std::string text = string_or(args, "text");
  const std::string locale = locale_of(s, args);
  if (!growth::parse_date_key(date)) return Error{"saveGrowthLocal needs a `dateKey` (YYYY-MM-DD)."};
  if (kind != "discovery-note" && task.empty()) return Error{"saveGrowthLocal needs a `taskId`."};
  if (kind == "expression" && trim_text(text).empty()) return Error{growth::empty_writing_error(locale)};
  if (kind == "discovery-note" && trim_text(text).empty()) return Error{growth::empty_note_error(locale)};
  auto choice = optional_number(args, "choiceIndex");
  // A reading choice must be a whole number from 0 to 25, e.g. 1 passes while 1.5 and 26 fail.
  if (kind == "reading" && (!choice || *choice < 0 || *choice > 25 || *choice != std::floor(*choice))) {
    return Error{"saveGrowthLocal needs a whole `choiceIndex`."};
  }
  if (kind != "reading" && kind != "expression" && kind != "discovery-note") {
    return Error{"saveGrowthLocal needs `kind` reading, expression or discovery-note."};
  }

  // The axis: the given one, else the preference, else the priority axis.
  std::string axis = string_or(args, "axisId");
  if (axis.empty()) axis = preferred_axis(s).value_or("");
  if (axis.empty()) {
    // Built without a time, so the growth map is not consulted for the fallback axis.
    const auto list = axes(s, locale);
    // priority_axis may find none, which leaves the axis empty.
    if (const growth::AxisSummary* top = growth::priority_axis(list)) axis = top->id;
  }
  // `now` defaults to 0 and is formatted as the ISO timestamp stored with the save.
  const std::string now = format_iso_ms(number_or(args, "now", 0));
  auto log = log_of(s.vault());
  if (kind == "reading") {
    // The cast is exact because the choice was checked above to be a whole number in 0..25.
    growth::save_reading(log, date, task, static_cast<int>(*choice), axis, now);
  } else if (kind == "expression") {
    growth::save_writing(log, date, task, string_or(args, "title"), text, axis, s.vault().activeTrackId(), now);
  } else {
    growth::save_note(log, date, text);
  }
  s.touch();
  // Nothing here sends the save anywhere, hence syncedToCloud false.
  return Json{{"syncedToCloud", false}};
}

Result<Json> set_preferred_axis(Studio& s, const Json& args) {
  const Json* axis = member(args, "axisId");
  // Any non-text or empty axisId clears the preference by storing null.
  s.vault().set_value("preferredGrowthAxisId", is_text(axis) && !axis->get_ref<const std::string&>().empty()
                                                   ? *axis
                                                   : Json(nullptr));
  s.touch();
  return Json::object();
}

Result<Json> open_micro_practice(Studio& s, const Json& args) {
  const std::string node_id = string_or(args, "nodeId");
  // A missing node id, a missing active bundle or an unknown node each return an empty object
  // rather than an error, and change nothing.
  if (node_id.empty()) return Json::object();
  const TrackBundle* bundle = s.bundle(s.vault().activeTrackId());
  const Json* node = bundle != nullptr ? bundle->node(node_id) : nullptr;
  if (node == nullptr) return Json::object();
  // The node's pillarId is copied as it stands, whatever its type.
  s.vault().set_value("preferredGrowthAxisId", (*node)["pillarId"]);
  s.touch();
  return Json{{"axisId", (*node)["pillarId"]}};
}

Result<Json> cache_plan_view(Studio& s, const Json& args) {
  auto view = growth::sanitize_plan_view(object_or_empty(args, "view"));
  if (!view) return Error{"The backend's plan view has no plan id or local date."};
  // Relies on a view that passed sanitizing holding plan.localDate as a string, as the error above
  // implies.
  const std::string date = (*view)["plan"]["localDate"].get<std::string>();
  auto log = log_of(s.vault());
  const std::string now = format_iso_ms(number_or(args, "now", 0));
  // Each record is mirrored into the local log before the view is moved into the cache, because
  // the move empties *view.
  for (const auto& record : (*view)["records"]) growth::apply_record(log, record, "", now);
  // A later view for the same date replaces the earlier one.
  s.run_state().growthPlansByDate[date] = std::move(*view);
  s.touch();
  return Json{{"localDate", date}};
}

Result<Json> set_history(Studio& s, const Json& args) {
  Json items = Json::array();
  auto log = log_of(s.vault());
  const std::string now = format_iso_ms(number_or(args, "now", 0));
  // Records that fail sanitizing are dropped. The kept ones are mirrored into the local log and
  // together replace the whole backend history; the answer counts only them.
  for (const auto& r : array_or_empty(args, "items")) {
    auto record = growth::sanitize_record(r);
    if (!record) continue;
    growth::apply_record(log, *record, "", now);
    items.push_back(std::move(*record));
  }
  s.run_state().growthHistory = std::move(items);
  s.touch();
  return Json{{"count", s.run_state().growthHistory.size()}};
}

namespace {
// The backend's history, newest first, with a record just stored: its
// earlier copy (the same id, else the same task of the same day) gives way.
void put_in_history(Json& history, const Json& record) {
  // Records match by id when the new record has one, otherwise by kind, task and plan date
  // together.
  const std::string id = string_or(record, "id");
  const auto same = [&](const Json& item) {
    if (!id.empty()) return string_or(item, "id") == id;
    return string_or(item, "kind") == string_or(record, "kind") && string_or(item, "taskId") == string_or(record, "taskId") &&
           string_or(item, "planLocalDate") == string_or(record, "planLocalDate");
  };
  // Rebuilds the list with the new record first, then every old item that does not match, in their
  // old order. A history that is not an array becomes just the record.
  Json kept = Json::array({record});
  if (history.is_array()) {
    for (auto& item : history) {
      // Moving items out of history is fine here because history is replaced wholesale below.
      if (!same(item)) kept.push_back(std::move(item));
    }
  }
  history = std::move(kept);
}
}  // namespace

// One stored record updates up to three places: the cached plan view for its date (only if one is
// cached), the local growth log, and the backend history.
Result<Json> apply_record_result(Studio& s, const Json& args) {
  auto record = growth::sanitize_record(object_or_empty(args, "record"));
  if (!record) return Error{"The backend's record has no usable kind or date."};
  // dateKey defaults to the record's planLocalDate.
  const std::string date = string_or(args, "dateKey", (*record)["planLocalDate"].get<std::string>());
  Json& plans = s.run_state().growthPlansByDate;
  // member is checked first so that plans[date] does not create an entry for an uncached date.
  if (member(plans, date) != nullptr) growth::replace_plan_record(plans[date], *record, member(args, "progress"));
  auto log = log_of(s.vault());
  growth::apply_record(log, *record, string_or(args, "title"), format_iso_ms(number_or(args, "now", 0)));
  put_in_history(s.run_state().growthHistory, *record);
  s.touch();
  return Json{{"syncedToCloud", true}};
}

Result<Json> set_backend_daily_plan(Studio& s, const Json& args) {
  const Json& plan = object_or_empty(args, "plan");
  if (plan.empty()) return Error{"The backend's daily plan is not an object."};
  // Replaces any earlier backend plan and keeps only its trimmed primary slot.
  s.run_state().backendDailyPlan = Json{{"primarySlot", backend_primary(plan)}};
  s.touch();
  return Json::object();
}

Result<Json> import_source(Studio& s, const Json& args) {
  byod::ImportRequest r;
  r.title = string_or(args, "title");
  r.fileName = string_or(args, "fileName");
  r.rawSampleText = string_or(args, "rawSampleText");
  for (const auto& id : array_or_empty(args, "selectedChapterIds")) {
    if (id.is_string()) r.selectedChapterIds.push_back(id.get<std::string>());
  }
  // ephemeralMemoryOnly defaults to true.
  r.ephemeralMemoryOnly = bool_or(args, "ephemeralMemoryOnly", true);
  r.locale = locale_of(s, args);
  // The text is checked before anything is stored, so a refused text leaves byodSources untouched,
  // as the test checks.
  if (auto problem = byod::text_problem(r.rawSampleText, r.locale)) return Error{*problem};
  const double now = number_or(args, "now", 0);
  std::optional<Json> source;
  // A backend answer object is mapped first. When it is absent, or mapping gives nothing, a local
  // preview source is built instead.
  if (const Json* answer = member(args, "backendAnswer"); answer != nullptr && answer->is_object()) {
    source = byod::map_backend_source(r, *answer, now);
  }
  if (!source) source = byod::local_preview_source(r, now);
  // put_source returns the new list, which replaces byodSources; the test finds the latest source
  // first.
  s.vault().set_value("byodSources", byod::put_source(s.vault().value("byodSources"), *source));
  s.touch();
  return Json{{"source", *source}};
}

}  // namespace studio::studio_growth
