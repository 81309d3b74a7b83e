/*
 * Writes learner completions into the vault's growth log and builds backend save requests. Local
 * saves and mirrored backend records both land in a `growthRecords` entry keyed "date:task", each
 * reading or writing completion also adds its date once to `completedDates`, and written answers
 * also keep one "sprint_micro" artifact per date and task at the front of the artifacts list.
 * Notes are kept one per date. `record_request` and `replace_plan_record` work on a sanitised plan
 * view and use the same matching rule (`same_task_or_id`) to find the record of a task or the
 * day's note.
 */
#include "engine/growth_log.h"

#include "engine/civil_date.h"
#include "engine/growth_tasks.h"
#include "engine/learner_records.h"
#include "engine/localized_text.h"

#include <algorithm>

namespace studio::growth {
namespace {

// Chinese texts are chosen only when the locale normalises to "zh-Hans"; every other locale gets
// English.
bool zh(std::string_view locale) { return normalize_locale(locale) == "zh-Hans"; }

// Takes the artifact by value and reads its "id", so the caller must give an object with a string
// id.
void put_artifact(Json& artifacts, Json artifact) {
  const std::string id = artifact["id"].get<std::string>();
  // The new artifact goes first and every older entry with the same id is dropped, so saving the
  // same answer twice leaves one artifact, the newest, at the front.
  Json kept = Json::array();
  kept.push_back(std::move(artifact));
  for (auto& a : artifacts) {
    if (string_or(a, "id") != id) kept.push_back(std::move(a));
  }
  artifacts = std::move(kept);
}

// `b` is the probe or new record. A shared non-empty id matches first. Any two notes then match
// regardless of task, since there is one note per day. Otherwise the task ids must be equal and
// non-empty, so records without a task never match each other by task.
bool same_task_or_id(const Json& a, const Json& b) {
  const std::string id = string_or(b, "id");
  if (!id.empty() && string_or(a, "id") == id) return true;
  if (string_or(b, "kind") == "discovery-note") return string_or(a, "kind") == "discovery-note";
  const std::string task = string_or(b, "taskId");
  return !task.empty() && string_or(a, "taskId") == task;
}

}  // namespace

std::string empty_writing_error(std::string_view locale) {
  return zh(locale) ? "请先写下你的表达练习。" : "Please write your response first.";
}

std::string empty_note_error(std::string_view locale) {
  return zh(locale) ? "请先写下手记内容。" : "Please write your note first.";
}

// For example, date "2024-05-01" and task "r1" give "2024-05-01:r1". A second save of that task on
// that date overwrites the earlier entry.
std::string record_key(std::string_view date_key, std::string_view task_id) {
  return std::string(date_key) + ":" + std::string(task_id);
}

std::string artifact_id(std::string_view date_key, std::string_view task_id) {
  return "growth-" + std::string(date_key) + "-" + std::string(task_id);
}

// Strings that do not parse as a date key are ignored, and a date already present is not added
// again, so the array stays a set of valid dates in insertion order.
void mark_completed(Json& dates, std::string_view date_key) {
  if (!parse_date_key(date_key)) return;
  for (const auto& d : dates) {
    if (d.is_string() && d.get_ref<const std::string&>() == date_key) return;
  }
  dates.push_back(std::string(date_key));
}

void save_reading(GrowthLog& log, std::string_view date_key, std::string_view task_id, int choice_index,
                  std::string_view axis_id, std::string_view updated_at) {
  // A reading record stores the chosen option's index but no text.
  log.records[record_key(date_key, task_id)] = Json{{"taskId", task_id},
                                                    {"dateKey", date_key},
                                                    {"axisId", axis_id},
                                                    {"choiceIndex", choice_index},
                                                    {"updatedAt", updated_at}};
  mark_completed(log.completedDates, date_key);
}

void save_writing(GrowthLog& log, std::string_view date_key, std::string_view task_id, std::string_view title,
                  std::string_view text, std::string_view axis_id, std::string_view track_id,
                  std::string_view updated_at) {
  // A written answer is stored twice: as a record under its date and task, and as an artifact
  // whose id is derived from the same pair, so a later save replaces both.
  log.records[record_key(date_key, task_id)] = Json{{"taskId", task_id},
                                                    {"dateKey", date_key},
                                                    {"axisId", axis_id},
                                                    {"text", text},
                                                    {"updatedAt", updated_at}};
  put_artifact(log.artifacts, Json{{"id", artifact_id(date_key, task_id)},
                                   {"trackId", track_id},
                                   {"axisId", axis_id},
                                   {"title", title},
                                   {"content", text},
                                   {"kind", "sprint_micro"},
                                   {"updatedAt", updated_at}});
  mark_completed(log.completedDates, date_key);
}

// Notes overwrite the day's earlier note and, unlike reading and writing, do not mark the date as
// completed.
void save_note(GrowthLog& log, std::string_view date_key, std::string_view text) {
  log.notes[std::string(date_key)] = std::string(text);
}

// The record's `planLocalDate` must parse as a date key, or nothing is written. A valid date is
// marked completed before the kind is checked, so even a note without text counts for the streak.
void apply_record(GrowthLog& log, const Json& record, std::string_view title, std::string_view now_iso) {
  const std::string date = string_or(record, "planLocalDate");
  if (!parse_date_key(date)) return;
  mark_completed(log.completedDates, date);
  const std::string kind = string_or(record, "kind");
  const auto text = optional_string(record, "text");
  if (kind == "discovery-note") {
    if (text) log.notes[date] = *text;
    return;
  }
  // Non-note records without a task id only mark the date and are otherwise dropped.
  const std::string task = string_or(record, "taskId");
  if (task.empty()) return;
  const std::string updated = string_or(record, "updatedAt", now_iso);
  Json entry = Json{{"taskId", task}, {"dateKey", date}, {"axisId", string_or(record, "directionId")}};
  // `choiceIndex` is added only when `option_letter_index` yields a value for the record's
  // `optionId`. `text` is added only when the record has a string text.
  if (auto index = option_letter_index(string_or(record, "optionId"))) entry["choiceIndex"] = *index;
  if (text) entry["text"] = *text;
  entry["updatedAt"] = updated;
  log.records[record_key(date, task)] = std::move(entry);
  // The artifact's track is always "communication" here, whatever track the record came from. The
  // title passed in wins over the record's own title.
  if (kind == "expression" && text) {
    const std::string artifact_title = title.empty() ? string_or(record, "title") : std::string(title);
    put_artifact(log.artifacts, Json{{"id", artifact_id(date, task)},
                                     {"trackId", "communication"},
                                     {"axisId", string_or(record, "directionId")},
                                     {"title", artifact_title},
                                     {"content", *text},
                                     {"kind", "sprint_micro"},
                                     {"updatedAt", updated}});
  }
}

std::optional<Json> record_request(const Json& plan_view, std::string_view date_key, std::string_view kind,
                                   std::string_view task_id, std::optional<int> choice_index,
                                   std::string_view text, std::string_view operation_id) {
  // No request is made without a plan id, or when the plan belongs to another local date than
  // `date_key`.
  const Json& plan = object_or_empty(plan_view, "plan");
  const std::string plan_id = string_or(plan, "id");
  if (plan_id.empty() || string_or(plan, "localDate") != date_key) return std::nullopt;
  const bool note = kind == "discovery-note";
  Json body = Json::object();
  if (!note) {
    const Json* task = nullptr;
    // The loop does not stop at the first hit, so when several tasks share the id and kind, the
    // last one is used.
    for (const auto& t : array_or_empty(plan, "tasks")) {
      if (string_or(t, "id") == task_id && string_or(t, "kind") == kind) task = &t;
    }
    if (task == nullptr) return std::nullopt;
    // A reading save must name an existing option. For example, with 3 options only choice indexes
    // 0, 1 and 2 pass, and index 1 sends the id of the second option.
    if (kind == "reading") {
      const Json& options = array_or_empty(object_or_empty(*task, "judgment"), "options");
      if (!choice_index || *choice_index < 0 || static_cast<std::size_t>(*choice_index) >= options.size()) {
        return std::nullopt;
      }
      body["optionId"] = string_or(options[static_cast<std::size_t>(*choice_index)], "id");
    }
  }
  // The expected revision comes from the last stored record that matches the task, or the day's
  // note, clamped to zero or more. It stays 0 when nothing matches, which is the value for a first
  // save.
  long long revision = 0;
  const Json probe = note ? Json{{"kind", "discovery-note"}} : Json{{"kind", kind}, {"taskId", task_id}};
  for (const auto& r : array_or_empty(plan_view, "records")) {
    if (same_task_or_id(r, probe)) revision = std::max(0LL, saturated_integer(number_or(r, "revision", 0)));
  }
  Json out_body = Json{{"expectedRevision", revision}, {"kind", kind}};
  if (!note) out_body["taskId"] = task_id;
  if (body.contains("optionId")) out_body["optionId"] = body["optionId"];
  // Every kind except reading sends `text`, notes and expressions alike, even when it is empty.
  if (kind != "reading") out_body["text"] = text;
  out_body["operationId"] = operation_id;
  return Json{{"planId", plan_id}, {"body", std::move(out_body)}};
}

// Plan views that are not objects are left as they are.
void replace_plan_record(Json& plan_view, const Json& record, const Json* progress) {
  if (!plan_view.is_object()) return;
  Json kept = Json::array();
  // Every earlier record that matches the new one is removed, and the new one is appended last.
  // `progress` replaces the stored progress only when an object is given.
  for (auto& r : array_or_empty(plan_view, "records")) {
    if (!same_task_or_id(r, record)) kept.push_back(r);
  }
  kept.push_back(record);
  plan_view["records"] = std::move(kept);
  if (progress != nullptr && progress->is_object()) plan_view["progress"] = *progress;
}

}  // namespace studio::growth
