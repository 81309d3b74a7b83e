/*
 * Stores and reads camp cohorts and their per-day activities. create_cohort validates a spec,
 * takes the time zone from content and fills in a default name. It then inserts the cohort row and
 * one activity row per program day in a single transaction. Readers map rows through from_row in
 * kColumns order. Seat counts and admission state are computed from active entitlements on each
 * call, not stored.
 */
#include "areas/camps/cohorts.h"

#include "server/auth.h"
#include "server/reply.h"

#include <stdexcept>

namespace studio::devserver::camps {
namespace {

constexpr const char* kColumns =
    "id, program_slug, name, start_date, utc_offset_minutes, capacity, admission, first_day_index";

// Column indexes must follow the order of kColumns.
Cohort from_row(const SqlRow& r) {
  Cohort c;
  c.id = r.text(0);
  c.program_slug = r.text(1);
  c.name = r.text(2);
  c.start_date = r.text(3);
  c.utc_offset_minutes = static_cast<int>(r.integer(4));
  c.capacity = static_cast<int>(r.integer(5));
  c.admission = r.text(6);
  c.first_day_index = static_cast<int>(r.integer(7));
  return c;
}

// Activity ids are numbers the client reads as JSON numbers: below 2^52.
long long new_activity_id() {
  const long long high = random_below(1u << 20);
  const long long low = random_below(0xFFFFFFFFu);
  // high is below 2^20 and low below 2^32 - 1, so high << 32 | low stays under 2^52. The + 1 keeps
  // the id from being 0.
  return (high << 32 | low) + 1;
}

std::string default_name(const Program& program, const std::string& start_date) {
  // "2026-03-02" → "2026年3月2日开营"
  const int month = std::stoi(start_date.substr(5, 2));
  const int day = std::stoi(start_date.substr(8, 2));
  return program.title + " · " + start_date.substr(0, 4) + "年" + std::to_string(month) + "月" +
         std::to_string(day) + "日开营";
}

}  // namespace

const Program& Cohort::program() const {
  const Program* p = find_program(program_slug);
  // A cohort whose program slug is unknown throws here. find_cohort filters such rows out, but
  // cohorts_of_program does not.
  if (p == nullptr) throw std::logic_error("cohort " + id + " of an unknown program " + program_slug);
  return *p;
}

CohortCalendar Cohort::calendar() const {
  CohortCalendar c;
  // An unparsable start date yields start_ms 0, the epoch.
  c.start_ms = local_midnight_ms(start_date, utc_offset_minutes).value_or(0);
  c.duration_days = program().duration_days;
  c.utc_offset_minutes = utc_offset_minutes;
  return c;
}

Cohort create_cohort(SqlSession& sql, const NewCohort& spec, long long now_ms) {
  const Program* program = find_program(spec.program_slug);
  // Checks run in this order: program, date, capacity, admission, firstDayIndex. The first failure
  // decides the error.
  if (program == nullptr) throw ApiError("CAMP_NOT_FOUND");
  Cohort c;
  c.id = new_id("coh_");
  c.program_slug = program->slug;
  c.start_date = spec.start_date;
  // The time zone comes from the content value timezoneOffsetMinutes, never from the spec.
  c.utc_offset_minutes = static_cast<int>(content_integer("timezoneOffsetMinutes"));
  // Rejects anything but a real calendar date, such as "2026-02-30", through the round trip in
  // local_midnight_ms.
  if (!local_midnight_ms(c.start_date, c.utc_offset_minutes)) {
    throw ApiError("INVALID_BODY", "字段 startDate 应为 YYYY-MM-DD 格式的日期。");
  }
  if (spec.capacity < 1 || spec.capacity > 10'000) throw ApiError("INVALID_BODY", "字段 capacity 超出范围。");
  if (spec.admission != "open" && spec.admission != "closed") {
    throw ApiError("INVALID_BODY", "字段 admission 应为 open 或 closed。");
  }
  if (spec.first_day_index != 0 && spec.first_day_index != 1) {
    throw ApiError("INVALID_BODY", "字段 firstDayIndex 应为 0 或 1。");
  }
  c.name = spec.name.empty() ? default_name(*program, c.start_date) : spec.name;
  c.capacity = spec.capacity;
  c.admission = spec.admission;
  c.first_day_index = spec.first_day_index;
  sql.transaction([&] {
    sql.execute(
        "INSERT INTO camp_cohorts (id, program_slug, name, start_date, utc_offset_minutes, capacity, admission, "
        "first_day_index, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {c.id, c.program_slug, c.name, c.start_date, static_cast<long long>(c.utc_offset_minutes),
         static_cast<long long>(c.capacity), c.admission, static_cast<long long>(c.first_day_index), now_ms});
    // Each program day gets its own randomly numbered activity row, inside the same transaction as
    // the cohort.
    for (const auto& day : program->days) {
      sql.execute("INSERT INTO camp_activities (id, cohort_id, day_number) VALUES (?, ?, ?)",
                  {new_activity_id(), c.id, static_cast<long long>(day.number)});
    }
  });
  return c;
}

std::optional<Cohort> find_cohort(SqlSession& sql, const std::string& id) {
  auto row = sql.query_one(std::string("SELECT ") + kColumns + " FROM camp_cohorts WHERE id = ?", {id});
  // A row whose program is unknown reads as missing, just like an absent row.
  if (!row || find_program(row->text(1)) == nullptr) return std::nullopt;
  return from_row(*row);
}

std::vector<Cohort> cohorts_of_program(SqlSession& sql, const std::string& slug) {
  std::vector<Cohort> out;
  // Latest start date first, with ties broken by id so the order is stable.
  for (const auto& row : sql.query(std::string("SELECT ") + kColumns +
                                       " FROM camp_cohorts WHERE program_slug = ? ORDER BY start_date DESC, id",
                                   {slug})) {
    out.push_back(from_row(row));
  }
  return out;
}

long long taken_seats(SqlSession& sql, const std::string& cohort_id) {
  // Only active entitlements hold a seat.
  auto row = sql.query_one("SELECT COUNT(*) FROM camp_entitlements WHERE cohort_id = ? AND status = 'active'",
                           {cohort_id});
  return row ? row->integer(0) : 0;
}

std::string admission_status(SqlSession& sql, const Cohort& cohort, long long now_ms) {
  // Closed wins over full: a closed or completed cohort reads "closed" even with seats left.
  // Otherwise it reads "full" once taken seats reach capacity.
  if (cohort.admission != "open" || cohort.calendar().status(now_ms) == "completed") return "closed";
  return taken_seats(sql, cohort.id) < cohort.capacity ? "open" : "full";
}

std::vector<Activity> cohort_activities(SqlSession& sql, const std::string& cohort_id) {
  std::vector<Activity> out;
  for (const auto& row : sql.query(
           "SELECT id, day_number FROM camp_activities WHERE cohort_id = ? ORDER BY day_number", {cohort_id})) {
    out.push_back(Activity{row.integer(0), static_cast<int>(row.integer(1))});
  }
  return out;
}

std::optional<Activity> find_activity(SqlSession& sql, const std::string& cohort_id, long long activity_id) {
  auto row = sql.query_one("SELECT id, day_number FROM camp_activities WHERE cohort_id = ? AND id = ?",
                           {cohort_id, activity_id});
  if (!row) return std::nullopt;
  return Activity{row->integer(0), static_cast<int>(row->integer(1))};
}

}  // namespace studio::devserver::camps
