/*
 * Builds and stores each account's daily growth plan for the communication track and saves the
 * account's records against it. today_plan_view picks a direction for the local date, upserts a
 * plan whose tasks come from embedded growth copy, and returns it with its records and progress.
 * save_growth_record checks the requested task or note against the stored plan and enforces a
 * per-slot revision. It can record an operation id, so that a repeated save returns the stored
 * record instead of writing again. Plans and records are stored as JSON text and parsed again on
 * every read.
 */
#include "areas/learning/growth_plans.h"

#include "api/embedded_content.h"
#include "engine/growth_copy.h"
#include "engine/growth_tasks.h"
#include "server/auth.h"
#include "server/clock.h"

#include <ctime>

namespace studio::devserver::learning {
namespace {

constexpr const char* kTrackId = "communication";
constexpr const char* kNoteSlot = "note";
constexpr double kReadingMinutes = 3;
constexpr double kWritingMinutes = 4;
constexpr const char* kWritingTitle = "换成你自己的话";
constexpr const char* kWritingHeading = "用自己的语气试着说一次";
constexpr const char* kWritingSuffix = "结合上面的日常处境，用你平时自然说得出口的语气，写下你会怎么回应对方。";
constexpr const char* kNoteTitle = "成长手记";

// Index 0 gives "a" and index 3 gives "d".
std::string option_letter(size_t i) { return std::string(1, static_cast<char>('a' + i)); }

// The plan's title and tasks for a direction on a date: the day picks one of
// the direction's situations, as the studio's own local plan does.
Json plan_content(const std::string& code, const std::string& date) {
  const Json& reading = growth::reading_entry(code);
  const Json& situations = growth::daily_situations(code);
  const size_t count = situations.is_array() ? situations.size() : 0;
  // The date picks the situation cyclically. For example, with 5 situations and day_index 12, the
  // index is 2 and the key is "comm.<situation code>.2".
  const size_t index = count > 0 ? static_cast<size_t>(growth::day_index(date)) % count : 0;
  const Json& s = count > 0 ? situations[index] : Json::object();
  const std::string key = "comm." + growth::situation_code(code) + "." + std::to_string(index);
  Json options = Json::array();
  const Json& texts = array_or_empty(s, "options");
  // At most four options are kept. A non-string option is skipped, but its letter is not reused,
  // so ids follow positions.
  for (size_t i = 0; i < texts.size() && i < 4; ++i) {
    if (texts[i].is_string()) options.push_back({{"id", option_letter(i)}, {"text", texts[i]}});
  }
  const std::string situation = string_or(s, "situation");
  const std::string subtitle = string_or(s, "subtitle");
  return Json{
      {"title", string_or(reading, "title")},
      {"tasks",
       Json::array(
           {Json{{"id", key + ".read"},
                 {"kind", "reading"},
                 {"title", subtitle},
                 {"heading", subtitle},
                 {"paragraphs", Json::array({string_or(reading, "paragraph")})},
                 {"takeaway", string_or(reading, "takeaway")},
                 {"judgment", {{"prompt", situation}, {"options", options}}},
                 {"minutes", kReadingMinutes}},
            Json{{"id", key + ".write"},
                 {"kind", "expression"},
                 {"title", kWritingTitle},
                 {"heading", kWritingHeading},
                 {"prompt", situation + "\n\n" + kWritingSuffix},
                 {"example", string_or(s, "example")},
                 {"minutes", kWritingMinutes}}})},
      // What a reading record reveals once answered (not part of the plan's tasks).
      {"reference", option_letter(static_cast<size_t>(std::max(0.0, number_or(s, "reference", 0))))},
      {"feedback", string_or(s, "feedback")}};
}

struct Plan {
  std::string id, local_date, direction_id;
  Json content;
};

Plan plan_from(const SqlRow& row) {
  // A missing plan column reads as "{}", and content that is not an object becomes an empty
  // object.
  auto content = parse_json(row.text(3, "{}"));
  return Plan{row.text(0), row.text(1), row.text(2), content && content->is_object() ? *content : Json::object()};
}

// The caller supplies the clause after WHERE, and its placeholders are bound from params.
std::optional<Plan> find_plan(SqlSession& sql, std::string_view where, const SqlParams& params) {
  auto row = sql.query_one("SELECT id, local_date, direction_id, plan FROM growth_plans WHERE " + std::string(where),
                           params);
  if (!row) return std::nullopt;
  return plan_from(*row);
}

// Returns the first task of the kind, or null when the plan has none.
const Json* plan_task(const Plan& plan, std::string_view kind) {
  for (const auto& t : array_or_empty(plan.content, "tasks")) {
    if (string_or(t, "kind") == kind) return &t;
  }
  return nullptr;
}

Json plan_records(SqlSession& sql, const std::string& plan_id) {
  Json out = Json::array();
  for (const auto& row : sql.query("SELECT record FROM growth_records WHERE plan_id = ? ORDER BY updated_at, id",
                                   {plan_id})) {
    if (auto r = parse_json(row.text(0))) out.push_back(*r);
  }
  return out;
}

Json progress_of(const Plan& plan, const Json& records) {
  Json done = Json::array();
  bool note = false;
  for (const auto& r : records) {
    // Notes set noteWritten and do not count as completed tasks. Every other record counts by its
    // taskId.
    if (string_or(r, "kind") == "discovery-note") note = true;
    else done.push_back(string_or(r, "taskId"));
  }
  const long long total = static_cast<long long>(array_or_empty(plan.content, "tasks").size());
  const long long count = static_cast<long long>(done.size());
  return Json{{"completedTaskIds", done},
              {"completedCount", count},
              {"totalCount", total},
              {"noteWritten", note},
              {"completed", count >= total}};
}

Json view_of(SqlSession& sql, const Plan& plan) {
  const Json records = plan_records(sql, plan.id);
  return Json{{"plan",
               {{"id", plan.id},
                {"localDate", plan.local_date},
                {"directionId", plan.direction_id},
                {"title", string_or(plan.content, "title")},
                {"tasks", array_or_empty(plan.content, "tasks")}}},
              {"records", records},
              {"progress", progress_of(plan, records)}};
}

// Whether a stored record is what `save` asks for (a repeated operation).
// A record since rewritten by a later save no longer matches; that repeat is
// then refused rather than undoing the later save.
bool same_save(const Json& record, const RecordSave& save) {
  return string_or(record, "kind") == save.kind && string_or(record, "taskId") == save.task_id &&
         string_or(record, "optionId") == save.option_id && string_or(record, "text") == save.text;
}

}  // namespace

std::string growth_local_date(long long now_ms) {
  // The time is shifted by the growth offset before being broken down as UTC. For example, with an
  // offset of 480 minutes, 16:30 UTC falls on the next day's date.
  const std::time_t secs = static_cast<std::time_t>(now_ms / 1000 + kGrowthUtcOffsetMinutes * 60LL);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

const std::vector<std::string>& growth_direction_codes() {
  // The codes are read from the bundle's pillars once per process. They fall back to "boundary"
  // when none load.
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> out;
    auto text = embedded_content(std::string("tracks/") + kTrackId + ".json");
    auto bundle = text ? parse_json(*text) : std::nullopt;
    if (bundle) {
      for (const auto& pillar : array_or_empty(*bundle, "pillars")) {
        const std::string code = string_or(pillar, "code");
        if (!code.empty()) out.push_back(code);
      }
    }
    if (out.empty()) out.push_back("boundary");
    return out;
  }();
  return codes;
}

Json today_plan_view(SqlSession& sql, const std::string& account_id,
                     const std::optional<std::string>& preferred_code, long long now_ms) {
  const std::string date = growth_local_date(now_ms);
  std::optional<Plan> plan;
  sql.transaction([&] {
    std::string code;
    // A preferred code always upserts that direction. Without one, today's most recently requested
    // plan is reused, and only a day without any plan rotates through the codes by day_index.
    if (preferred_code) {
      code = *preferred_code;
    } else if (auto latest = find_plan(sql, "account_id = ? AND local_date = ? ORDER BY requested_at DESC LIMIT 1",
                                       {account_id, date})) {
      plan = latest;
      return;
    } else {
      const auto& codes = growth_direction_codes();
      code = codes[static_cast<size_t>(growth::day_index(date)) % codes.size()];
    }
    const std::string direction = std::string(kTrackId) + ":" + code;
    // On conflict, only requested_at changes. The stored content and id are kept, and the bumped
    // time makes this plan the one reused by later calls without a preferred code.
    sql.execute(
        "INSERT INTO growth_plans (id, account_id, local_date, direction_id, plan, created_at, requested_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account_id, local_date, direction_id) DO UPDATE SET "
        "requested_at = excluded.requested_at",
        {new_id("gpl_"), account_id, date, direction, dump_json(plan_content(code, date)), now_ms, now_ms});
    // This is read back because an existing row keeps its own id, not the freshly generated one.
    plan = find_plan(sql, "account_id = ? AND local_date = ? AND direction_id = ?", {account_id, date, direction});
  });
  if (!plan) throw ApiError("INTERNAL_ERROR");
  return view_of(sql, *plan);
}

Json save_growth_record(SqlSession& sql, const std::string& account_id, const std::string& plan_id,
                        const RecordSave& save, long long now_ms) {
  Json answer;
  sql.transaction([&] {
    auto plan = find_plan(sql, "id = ? AND account_id = ?", {plan_id, account_id});
    if (!plan) throw ApiError("NOT_FOUND", "该成长计划不存在。");
    // A recorded operation id answers with the stored record and never writes again. If that
    // record has since changed, it fails with GROWTH_OPERATION_CONFLICT.
    if (!save.operation_id.empty()) {
      auto done = sql.query_one(
          "SELECT r.record FROM growth_operations o JOIN growth_records r ON r.id = o.record_id "
          "WHERE o.account_id = ? AND o.operation_id = ?",
          {account_id, save.operation_id});
      if (done) {
        Json record = parse_json(done->text(0)).value_or(Json::object());
        if (!same_save(record, save)) throw ApiError("GROWTH_OPERATION_CONFLICT");
        answer = Json{{"record", std::move(record)}, {"progress", progress_of(*plan, plan_records(sql, plan->id))}};
        return;
      }
    }

    Json record = Json::object();
    // Notes share one slot per plan. Task records use the task id as their slot, so each slot
    // holds one record that is rewritten on every save.
    std::string slot = kNoteSlot;
    if (save.kind != "discovery-note") {
      const Json* task = plan_task(*plan, save.kind);
      // The task id must be the id of the plan's task of the requested kind.
      if (task == nullptr || string_or(*task, "id") != save.task_id) {
        throw ApiError("INVALID_BODY", "字段 taskId 不是该计划的" + std::string(save.kind == "reading" ? "短读" : "表达") +
                                           "任务。");
      }
      slot = save.task_id;
      record["taskId"] = save.task_id;
      record["title"] = string_or(*task, "title");
      if (save.kind == "reading") {
        bool known = false;
        // The option must be one of the task's judgment options. The reference answer and its
        // explanation are copied into the record only once an option has been chosen.
        for (const auto& o : array_or_empty(object_or_empty(*task, "judgment"), "options")) {
          known |= string_or(o, "id") == save.option_id;
        }
        if (!known) throw ApiError("INVALID_BODY", "字段 optionId 不是该题的选项。");
        record["optionId"] = save.option_id;
        record["referenceOptionId"] = string_or(plan->content, "reference");
        record["explanation"] = string_or(plan->content, "feedback");
      } else {
        record["text"] = save.text;
      }
    } else {
      record["title"] = kNoteTitle;
      record["text"] = save.text;
    }

    auto existing = sql.query_one("SELECT id, record, revision FROM growth_records WHERE plan_id = ? AND slot = ?",
                                  {plan->id, slot});
    const long long current = existing ? existing->integer(2) : 0;
    // The save must state the slot's current revision, which is 0 before the first save. A first
    // save with 0 writes revision 1. A second writer still sending 0 then gets a conflict that
    // carries the current record.
    if (save.expected_revision != current) {
      ApiError conflict("GROWTH_REVISION_CONFLICT");
      conflict.details["current"] = existing ? parse_json(existing->text(1)).value_or(Json(nullptr)) : Json(nullptr);
      throw conflict;
    }
    // Updating keeps the record's id, so earlier operation ids still point to it.
    const std::string id = existing ? existing->text(0) : new_id("grc_");
    Json full = Json{{"id", id}, {"kind", save.kind}};
    if (record.contains("taskId")) full["taskId"] = record["taskId"];
    full["planLocalDate"] = plan->local_date;
    full["directionId"] = plan->direction_id;
    for (const char* key : {"optionId", "referenceOptionId", "explanation", "text", "title"}) {
      if (record.contains(key)) full[key] = record[key];
    }
    full["revision"] = current + 1;
    full["updatedAt"] = iso_time(now_ms);
    sql.execute(
        "INSERT INTO growth_records (id, account_id, plan_id, slot, kind, record, revision, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (plan_id, slot) DO UPDATE SET "
        "record = excluded.record, revision = excluded.revision, updated_at = excluded.updated_at",
        {id, account_id, plan->id, slot, save.kind, dump_json(full), current + 1, now_ms});
    // The operation is recorded in the same transaction as the write, so a repeat either sees both
    // or neither.
    if (!save.operation_id.empty()) {
      sql.execute("INSERT INTO growth_operations (account_id, operation_id, record_id) VALUES (?, ?, ?)",
                  {account_id, save.operation_id, id});
    }
    // Progress is recomputed after the write, so it includes this record.
    answer = Json{{"record", full}, {"progress", progress_of(*plan, plan_records(sql, plan->id))}};
  });
  return answer;
}

Json recent_growth_records(SqlSession& sql, const std::string& account_id, long long limit) {
  Json items = Json::array();
  // Newest first, with ties broken by id descending, across all of the account's plans.
  for (const auto& row : sql.query(
           "SELECT record FROM growth_records WHERE account_id = ? ORDER BY updated_at DESC, id DESC LIMIT ?",
           {account_id, limit})) {
    if (auto r = parse_json(row.text(0))) items.push_back(*r);
  }
  return items;
}

}  // namespace studio::devserver::learning
