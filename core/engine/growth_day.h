// The Daily Growth workspace's view of one calendar day, of one week strip
// and of the completed records: which tasks apply (local or the backend's),
// what the learner has done, the day's progress and the streak.
#pragma once

#include "api/json.h"
#include "engine/growth_axis.h"
#include "engine/track_bundle.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::growth {

inline constexpr int kExploreTarget = 10;

// What the vault and the backend caches hold for the growth log.
struct GrowthSources {
  const Json* growthRecords = nullptr;  // object
  const Json* dailyNotes = nullptr;     // object
  const Json* completedDates = nullptr; // array
  const Json* exploreLog = nullptr;     // vault `swipes`
  const Json* history = nullptr;        // backend records (array), newest state of this run
};

struct DayInput {
  const TrackBundle* bundle = nullptr;
  std::string locale;
  std::string dateKey;
  std::string todayKey;
  int timezoneOffset = 0;  // minutes, as JavaScript's getTimezoneOffset
  const std::vector<AxisSummary>* axes = nullptr;
  std::optional<std::string> preferredAxisId;
  const Json* planView = nullptr;  // the backend plan view cached for this date
  bool backendEdition = false;     // brand "wexo" with a signed-in account
  bool planPending = false;        // a request for today's backend plan is running
  GrowthSources sources;
  int enrolledCamps = 0;
  int campsDoneToday = 0;
};

// {dateKey, isToday, backendMode, mode, planId, planTitle, focusAxis,
//  priorityAxis, preferredAxisId, followsMap, reading, writing, explore,
//  progress, note}. `mode`: "local", "backend" (today's backend tasks),
//  "syncing" (today's backend plan without both tasks), "preparing" (today's
//  backend plan requested), "history" (a past day kept by the backend).
Json growth_day(const DayInput& in);

// Explore answers on a track whose local date is `date_key`.
int explore_answers_on(const Json* explore_log, std::string_view track_id, std::string_view date_key,
                       int timezone_offset);

// The seven days of the week holding `date_key` (Monday first), each
// {dateKey, weekday (0 = Monday), day, isToday, isFuture, marked}, plus
// {weekStart, previousWeekStart, nextWeekStart, containsToday, streakDays}.
// `today_done` marks today when something was done.
Json growth_week(std::string_view date_key, std::string_view today_key, const GrowthSources& sources,
                 bool today_done);

// Completed records, newest first: the backend history in backend mode, else
// the `growthRecords` entries; each {kind, dateKey, taskId, title, text,
// choiceIndex, updatedAt}.
Json growth_records_list(bool backend_mode, const GrowthSources& sources, std::size_t limit);

}  // namespace studio::growth
