/*
 * Assembles the growth screen's day, week and record list from vault sources and, in the backend
 * edition, a server plan view. growth_day chooses a mode, resolves the focus axis, takes tasks
 * from the backend or builds them locally, overlays the saved choice and text, and counts progress
 * over reading, writing, explore answers and camps. growth_week lays out the Monday-first week
 * around a date, marks days that have a completion, a record or a history entry, and counts the
 * streak. growth_records_list turns backend history or local records into one newest-first list.
 */
#include "engine/growth_day.h"

#include "engine/civil_date.h"
#include "engine/growth_log.h"
#include "engine/growth_tasks.h"
#include "engine/iso_time.h"
#include "engine/learner_records.h"

#include <algorithm>
#include <set>

namespace studio::growth {
namespace {

// A missing or wrongly typed source reads as an empty container, so callers can loop without null
// checks.
const Json& object_at(const Json* v) {
  static const Json empty = Json::object();
  return v != nullptr && v->is_object() ? *v : empty;
}

const Json& array_at(const Json* v) {
  static const Json empty = Json::array();
  return v != nullptr && v->is_array() ? *v : empty;
}

// Only a whole number in [0, option_count) is accepted: with three options, 1.5, -1 and 3 all give
// nullopt.
std::optional<int> valid_choice(const Json& entry, std::size_t option_count) {
  auto index = optional_number(entry, "choiceIndex");
  if (!index || *index < 0 || *index >= static_cast<double>(option_count) || *index != static_cast<int>(*index)) {
    return std::nullopt;
  }
  return static_cast<int>(*index);
}

// Whether the log holds a reading choice (or a written text) on a date.
bool log_has(const Json& records, std::string_view date_key, const char* member_key) {
  // Any record on the date counts, whatever its task; for "text" the text must be non-empty, for
  // any other key the member must be a number.
  for (auto it = records.begin(); it != records.end(); ++it) {
    const Json& entry = it.value();
    if (string_or(entry, "dateKey") != date_key) continue;
    if (std::string_view(member_key) == "text" ? !string_or(entry, "text").empty()
                                                : optional_number(entry, member_key).has_value()) {
      return true;
    }
  }
  return false;
}

// The last matching record is kept, so a later record for the same task overrides an earlier one.
const Json* plan_record(const Json* plan_view, std::string_view kind, std::string_view task_id) {
  const Json* found = nullptr;
  for (const auto& r : array_at(plan_view != nullptr ? member(*plan_view, "records") : nullptr)) {
    if (string_or(r, "kind") == kind && string_or(r, "taskId") == task_id) found = &r;
  }
  return found;
}

// Option ids are matched first; an id that matches none falls back to option_letter_index.
std::optional<int> option_index_of(const Json& options, std::string_view option_id) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (string_or(options[i], "id") == option_id) return static_cast<int>(i);
  }
  return option_letter_index(option_id);
}

Json axis_json(const AxisSummary* a) { return a != nullptr ? to_json(*a) : Json(nullptr); }

}  // namespace

// An entry counts only when its track matches and its timestamp falls on date_key in the given
// timezone offset; an unparsable timestamp is not counted.
int explore_answers_on(const Json* explore_log, std::string_view track_id, std::string_view date_key,
                       int timezone_offset) {
  int count = 0;
  for (const auto& entry : array_at(explore_log)) {
    if (string_or(entry, "trackId") != track_id) continue;
    auto at = parse_iso_ms(string_or(entry, "timestamp"));
    if (at && local_date_key(*at, timezone_offset) == date_key) ++count;
  }
  return count;
}

Json growth_day(const DayInput& in) {
  const bool is_today = in.dateKey == in.todayKey;
  // Backend mode needs the backend edition plus either a plan view or a day other than today,
  // whose data then comes from history.
  const bool backend_mode = in.backendEdition && (in.planView != nullptr || !is_today);
  std::optional<Json> backend = in.planView != nullptr ? backend_tasks(*in.planView) : std::nullopt;
  std::string mode = "local";
  if (backend_mode) {
    // Example: backend edition with a plan view that yields tasks today gives "backend", one that
    // yields none gives "syncing", another day gives "history"; today with no plan view but a
    // pending plan gives "preparing", and every other case stays "local".
    mode = !is_today ? "history" : backend ? "backend" : "syncing";
  } else if (in.backendEdition && is_today && in.planPending) {
    mode = "preparing";
  }

  static const std::vector<AxisSummary> kNoAxes;
  const std::vector<AxisSummary>& axes = in.axes != nullptr ? *in.axes : kNoAxes;
  const AxisSummary* priority = priority_axis(axes);
  const AxisSummary* preferred = in.preferredAxisId ? find_axis(axes, *in.preferredAxisId) : nullptr;
  // Focus precedence: the plan's direction, then the preferred axis, then the priority axis.
  const AxisSummary* focus = preferred != nullptr ? preferred : priority;
  if (in.planView != nullptr) {
    const std::string direction = string_or(object_or_empty(*in.planView, "plan"), "directionId");
    if (const AxisSummary* planned = find_axis(axes, direction)) focus = planned;
  }

  Json tasks = nullptr;
  // Mode is "backend" only when backend holds tasks, so the dereference has a value.
  if (mode == "backend") {
    tasks = std::move(*backend);
  } else if (mode == "local" && in.bundle != nullptr && focus != nullptr) {
    tasks = local_tasks(*in.bundle, *focus, in.dateKey, in.locale);
  }

  const Json& records = object_at(in.sources.growthRecords);
  Json reading = nullptr;
  Json writing = nullptr;
  if (tasks.is_object()) {
    reading = tasks["reading"];
    writing = tasks["writing"];
    const std::string reading_id = reading["id"].get<std::string>();
    const std::string writing_id = writing["id"].get<std::string>();
    std::optional<int> chosen;
    std::optional<std::string> saved;
    // Backend mode reads the choice by option id and the text from plan view records; local mode
    // reads vault records keyed by date and task id.
    if (backend_mode) {
      if (const Json* r = plan_record(in.planView, "reading", reading_id)) {
        chosen = option_index_of(reading["options"], string_or(*r, "optionId"));
      }
      if (const Json* r = plan_record(in.planView, "expression", writing_id)) saved = optional_string(*r, "text");
    } else {
      if (const Json* e = member(records, record_key(in.dateKey, reading_id))) {
        chosen = valid_choice(*e, reading["options"].size());
      }
      if (const Json* e = member(records, record_key(in.dateKey, writing_id))) saved = optional_string(*e, "text");
    }
    // Checked again because the letter fallback of option_index_of can give an index past the
    // options.
    if (chosen && static_cast<std::size_t>(*chosen) >= reading["options"].size()) chosen.reset();
    reading["chosenIndex"] = chosen ? Json(*chosen) : Json(nullptr);
    reading["chosenIsReference"] = chosen && Json(*chosen) == reading["reference"];
    writing["savedText"] = saved ? Json(*saved) : Json(nullptr);
    const std::string label = focus != nullptr ? focus->shortLabel : "";
    // Example: short label "Boundary" and short title "Say no" give "Boundary · Say no"; with no
    // label only the short title is used.
    writing["saveTitle"] = label.empty() ? writing["shortTitle"].get<std::string>()
                                         : label + " · " + writing["shortTitle"].get<std::string>();
  }

  const std::string track_id = in.bundle != nullptr ? in.bundle->id() : "";
  const int explored = explore_answers_on(in.sources.exploreLog, track_id, in.dateKey, in.timezoneOffset);
  // Reading also counts as done when any choice is logged on the date, so a change of plan or
  // focus does not undo it; writing works the same way with text.
  const bool reading_done = (reading.is_object() && !reading["chosenIndex"].is_null()) ||
                            log_has(records, in.dateKey, "choiceIndex");
  const bool writing_done = (writing.is_object() && !writing["savedText"].is_null()) ||
                            log_has(records, in.dateKey, "text");
  // Camps count only on today and are clamped to [0, enrolledCamps]; the total is three daily
  // tasks plus the enrolled camps. Example: 2 enrolled and 3 reported gives 2 of a total of 5.
  const int camps_done = is_today ? std::clamp(in.campsDoneToday, 0, std::max(0, in.enrolledCamps)) : 0;
  const int total = 3 + std::max(0, in.enrolledCamps);
  const int done = std::min(total, int(reading_done) + int(writing_done) + int(explored >= kExploreTarget) + camps_done);

  const Json& notes = object_at(in.sources.dailyNotes);
  Json out = Json::object();
  out["dateKey"] = in.dateKey;
  out["isToday"] = is_today;
  out["backendMode"] = backend_mode;
  out["mode"] = mode;
  out["planId"] = tasks.is_object() ? tasks["planId"] : Json(nullptr);
  out["planTitle"] = tasks.is_object() ? tasks["title"] : Json(nullptr);
  out["focusAxis"] = axis_json(focus);
  out["priorityAxis"] = axis_json(priority);
  out["preferredAxisId"] = in.preferredAxisId ? Json(*in.preferredAxisId) : Json(nullptr);
  // True whenever no preferred axis was found, even if the plan's direction set the focus.
  out["followsMap"] = preferred == nullptr;
  out["reading"] = std::move(reading);
  out["writing"] = std::move(writing);
  out["explore"] = Json{{"count", explored}, {"target", kExploreTarget}, {"done", explored >= kExploreTarget}};
  out["progress"] = Json{{"done", done},
                         {"total", total},
                         {"readingDone", reading_done},
                         {"writingDone", writing_done},
                         {"exploreDone", explored >= kExploreTarget},
                         {"campsDone", camps_done},
                         {"complete", done >= total}};
  // A note is set only when the notes object has the date as a key.
  out["note"] = member(notes, in.dateKey) != nullptr ? Json(string_or(notes, in.dateKey)) : Json(nullptr);
  return out;
}

Json growth_week(std::string_view date_key, std::string_view today_key, const GrowthSources& sources,
                 bool today_done) {
  // The anchor is the date, else today, else a default CivilDate; start is the Monday of the
  // anchor's week.
  auto anchor = parse_date_key(date_key);
  if (!anchor) anchor = parse_date_key(today_key);
  if (!anchor) anchor = CivilDate{};
  const std::int64_t start = day_number(*anchor) - weekday_monday_first(*anchor);
  const auto today = parse_date_key(today_key);
  // Without a valid today, today_n is start, but the isToday, isFuture and containsToday flags all
  // also require today.
  const std::int64_t today_n = today ? day_number(*today) : start;

  std::set<std::int64_t> marked;
  auto mark = [&](std::string_view key) {
    if (auto d = parse_date_key(key)) marked.insert(day_number(*d));
  };
  for (const auto& d : array_at(sources.completedDates)) {
    if (d.is_string()) mark(d.get_ref<const std::string&>());
  }
  const Json& records = object_at(sources.growthRecords);
  for (auto it = records.begin(); it != records.end(); ++it) mark(string_or(it.value(), "dateKey"));
  for (const auto& r : array_at(sources.history)) mark(string_or(r, "planLocalDate"));
  // A completed today is marked even when no record for it exists yet.
  if (today_done && today) marked.insert(today_n);

  Json days = Json::array();
  for (int i = 0; i < 7; ++i) {
    const CivilDate d = from_day_number(start + i);
    days.push_back(Json{{"dateKey", format_date_key(d)},
                        {"weekday", i},
                        {"day", d.day},
                        {"isToday", start + i == today_n && today.has_value()},
                        {"isFuture", today.has_value() && start + i > today_n},
                        {"marked", marked.count(start + i) != 0}});
  }
  // The streak runs back from today, or from yesterday while today is open.
  int streak = 0;
  if (today) {
    // Example: marked days 10, 11 and 12 with today 13 unmarked count back from 12 for a streak of
    // 3; if 13 is marked too the streak is 4.
    std::int64_t day = marked.count(today_n) != 0 ? today_n : today_n - 1;
    while (marked.count(day) != 0) {
      ++streak;
      --day;
    }
  }
  return Json{{"weekStart", format_date_key(from_day_number(start))},
              {"previousWeekStart", format_date_key(from_day_number(start - 7))},
              {"nextWeekStart", format_date_key(from_day_number(start + 7))},
              {"containsToday", today.has_value() && today_n >= start && today_n < start + 7},
              {"days", std::move(days)},
              {"streakDays", streak}};
}

Json growth_records_list(bool backend_mode, const GrowthSources& sources, std::size_t limit) {
  std::vector<Json> items;
  // Each history item becomes an item; a choiceIndex is set only when option_letter_index reads
  // the option id.
  if (backend_mode) {
    for (const auto& r : array_at(sources.history)) {
      Json item = Json{{"kind", string_or(r, "kind")},
                       {"dateKey", string_or(r, "planLocalDate")},
                       {"taskId", string_or(r, "taskId")},
                       {"title", string_or(r, "title")},
                       {"text", optional_string(r, "text") ? Json(string_or(r, "text")) : Json(nullptr)},
                       {"choiceIndex", nullptr},
                       {"updatedAt", string_or(r, "updatedAt")}};
      if (auto index = option_letter_index(string_or(r, "optionId"))) item["choiceIndex"] = *index;
      items.push_back(std::move(item));
    }
  } else {
    const Json& records = object_at(sources.growthRecords);
    for (auto it = records.begin(); it != records.end(); ++it) {
      const Json& e = it.value();
      if (!e.is_object()) continue;
      const bool written = !string_or(e, "text").empty();
      // Entries with neither non-empty text nor a whole-number choice in [0, 26) are skipped; when
      // text is present the item's kind is expression.
      auto choice = valid_choice(e, 26);
      if (!written && !choice) continue;
      items.push_back(Json{{"kind", written ? "expression" : "reading"},
                           {"dateKey", string_or(e, "dateKey")},
                           {"taskId", string_or(e, "taskId")},
                           {"title", ""},
                           {"text", written ? Json(string_or(e, "text")) : Json(nullptr)},
                           {"choiceIndex", choice ? Json(*choice) : Json(nullptr)},
                           {"updatedAt", string_or(e, "updatedAt")}});
    }
  }
  // Newest first (unreadable times last); the date breaks ties.
  auto time_of = [](const Json& item) { return parse_iso_ms(string_or(item, "updatedAt")).value_or(-1e18); };
  // Unreadable times become -1e18 and sort last; the stable sort keeps source order when both time
  // and date tie.
  std::stable_sort(items.begin(), items.end(), [&](const Json& a, const Json& b) {
    const double ta = time_of(a), tb = time_of(b);
    if (ta != tb) return ta > tb;
    return string_or(a, "dateKey") > string_or(b, "dateKey");
  });
  // Truncation comes after sorting, so the newest items are the ones kept.
  if (items.size() > limit) items.resize(limit);
  Json out = Json::array();
  for (auto& item : items) out.push_back(std::move(item));
  return out;
}

}  // namespace studio::growth
