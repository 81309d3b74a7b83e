// Daily growth and private source import on the studio's state: selectors
// (cached per vault version) and operations on the growth log, the backend
// plan caches and `byodSources`. Each takes the call's JSON arguments;
// selectors answer JSON, operations their own fields or an error.
#pragma once

#include "api/json.h"
#include "api/result.h"
#include "engine/growth_axis.h"
#include "shell/studio.h"

#include <optional>
#include <vector>

namespace studio::studio_growth {

// The active track's axis summaries in a locale. With a time, each pillar's
// feel, judgment and contrast come from the growth map at that time (else
// from the explore log and the legacy quiz scores alone).
std::vector<growth::AxisSummary> axes(const Studio& s, std::string_view locale, std::optional<double> now = std::nullopt);

// --- selectors ---------------------------------------------------------------
// {now, locale?} → the daily practice plan (the backend's primary slot once received).
Json daily_plan(const Studio& s, const Json& args);
// {dateKey, todayKey, timezoneOffset?, backendEdition?, planPending?, enrolledCamps?,
//  campsDoneToday?, locale?, now?} → the day view (`now` reads the growth map for the focus)
Json day(const Studio& s, const Json& args);
// {dateKey, todayKey, timezoneOffset?, backendEdition?, …as day} → the week strip
Json week(const Studio& s, const Json& args);
// {backendMode, limit?} → completed records, newest first
Json records(const Studio& s, const Json& args);
// {dateKey, kind, taskId?, choiceIndex?, text?, operationId} → {planId, body} or null
Json record_request(const Studio& s, const Json& args);
// {dateKey} → the backend plan view cached for the date, or null
Json plan_view(const Studio& s, const Json& args);
// {operationId} → body of the today-plan request
Json today_plan_request(const Studio& s, const Json& args);

// --- operations ------------------------------------------------------------------
// {kind, dateKey, taskId?, choiceIndex?, text?, title?, axisId?, locale?, now}
Result<Json> save_local(Studio& s, const Json& args);
// {axisId: text | null}
Result<Json> set_preferred_axis(Studio& s, const Json& args);
// {nodeId?}: the node's pillar becomes the preferred axis
Result<Json> open_micro_practice(Studio& s, const Json& args);
// {view, now}: caches a backend plan view under its date and mirrors its records
Result<Json> cache_plan_view(Studio& s, const Json& args);
// {items, now}: the backend record history
Result<Json> set_history(Studio& s, const Json& args);
// {dateKey, record, progress?, title?, now}: a record the backend stored
Result<Json> apply_record_result(Studio& s, const Json& args);
// {plan}: the backend's daily practice plan
Result<Json> set_backend_daily_plan(Studio& s, const Json& args);
// {title, fileName, rawSampleText, selectedChapterIds?, ephemeralMemoryOnly?, locale?,
//  backendAnswer?, now} → {ok, error?, source}
Result<Json> import_source(Studio& s, const Json& args);

}  // namespace studio::studio_growth
