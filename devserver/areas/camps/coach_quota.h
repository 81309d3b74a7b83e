// The AI coach's allowance per camp cohort: a number of questions per
// calendar month (in the cohort's time zone), counted from the coach's own
// messages. The camp access answer shows it; the coach's send route should
// refuse a turn once `remaining` is 0.
#pragma once

#include "api/json.h"
#include "storage/database.h"

#include <string>

namespace studio::devserver::camps {

// "camp:<cohort id>", the coach thread scope of a cohort.
std::string coach_scope(const std::string& cohort_id);

// {limit, remaining, unit "message", period "month", resetsAt}.
Json coach_quota(SqlSession& sql, const std::string& account_id, const std::string& cohort_id,
                 int utc_offset_minutes, long long now_ms);

}  // namespace studio::devserver::camps
