// The learner's growth log in the vault: completed reading and writing tasks
// (`growthRecords`), journal notes (`dailyNotes`), the dates with any
// completion (`completedSprintDates`) and the "sprint_micro" artifacts of
// written answers; how local saves and backend records are written into it;
// and the backend record requests of a plan view.
#pragma once

#include "api/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio::growth {

// The vault values the log lives in; the caller makes each the right type
// (objects for records and notes, arrays for dates and artifacts).
struct GrowthLog {
  Json& records;
  Json& notes;
  Json& completedDates;
  Json& artifacts;
};

// Texts of the save rules, Chinese and English.
std::string empty_writing_error(std::string_view locale);
std::string empty_note_error(std::string_view locale);

// The `growthRecords` key of a task on a date.
std::string record_key(std::string_view date_key, std::string_view task_id);
// The artifact id of a written answer.
std::string artifact_id(std::string_view date_key, std::string_view task_id);

void mark_completed(Json& dates, std::string_view date_key);

// Local saves (no backend, or the backend refused). `updated_at` is ISO text.
void save_reading(GrowthLog& log, std::string_view date_key, std::string_view task_id, int choice_index,
                  std::string_view axis_id, std::string_view updated_at);
void save_writing(GrowthLog& log, std::string_view date_key, std::string_view task_id, std::string_view title,
                  std::string_view text, std::string_view axis_id, std::string_view track_id,
                  std::string_view updated_at);
void save_note(GrowthLog& log, std::string_view date_key, std::string_view text);

// Mirrors a (sanitised) backend record into the log; `title` names the
// artifact of an expression (the record's own title when empty).
void apply_record(GrowthLog& log, const Json& record, std::string_view title, std::string_view now_iso);

// The request that saves a completion on the backend plan of a date: {planId,
// body {expectedRevision, kind, taskId?, optionId? | text?, operationId}};
// none when the plan is for another date, or lacks the task or the option.
std::optional<Json> record_request(const Json& plan_view, std::string_view date_key, std::string_view kind,
                                   std::string_view task_id, std::optional<int> choice_index,
                                   std::string_view text, std::string_view operation_id);

// A plan view after the backend stored `record`: the record replaces the one
// with its id or its task (any earlier note, for notes); progress replaced.
void replace_plan_record(Json& plan_view, const Json& record, const Json* progress);

}  // namespace studio::growth
