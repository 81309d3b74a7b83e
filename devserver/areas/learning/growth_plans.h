// The daily growth plan service: one plan per account, local date and
// direction (a pillar of the communication track), holding a short read with
// a judgment question and an expression exercise drawn from the built-in
// growth content; and the learner's records on those plans, each with a
// revision and applied once per operation id.
#pragma once

#include "server/call.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::devserver::learning {

// Plans follow the mainland edition's calendar day (UTC+8).
inline constexpr int kGrowthUtcOffsetMinutes = 8 * 60;
inline constexpr size_t kMaxGrowthTextChars = 4000;

// YYYY-MM-DD of `now_ms` in the plans' time zone.
std::string growth_local_date(long long now_ms);

// Pillar codes of the communication track ("expression", "boundary", …).
const std::vector<std::string>& growth_direction_codes();

// Today's plan view {plan, records, progress}: the plan of `preferred_code`
// when given, else the plan of today requested last, else one whose
// direction follows the day (made on first request).
Json today_plan_view(SqlSession& sql, const std::string& account_id,
                     const std::optional<std::string>& preferred_code, long long now_ms);

struct RecordSave {
  std::string kind;             // reading | expression | discovery-note
  std::string task_id;          // tasks only
  std::string option_id;        // reading
  std::string text;             // expression, note
  long long expected_revision = 0;
  std::string operation_id;     // may be empty
};

// Writes a record on one of the account's plans; answers {record, progress}.
// NOT_FOUND for another account's plan, INVALID_BODY for a task or option
// the plan does not have, GROWTH_REVISION_CONFLICT (with
// error.current) for a stale expected revision. A repeated operation id
// answers the record as it stands and writes nothing (GROWTH_OPERATION_CONFLICT
// when that id was used for another save).
Json save_growth_record(SqlSession& sql, const std::string& account_id, const std::string& plan_id,
                        const RecordSave& save, long long now_ms);

// The account's records, newest first.
Json recent_growth_records(SqlSession& sql, const std::string& account_id, long long limit);

}  // namespace studio::devserver::learning
