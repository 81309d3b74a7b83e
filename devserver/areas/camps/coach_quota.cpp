/*
 * Computes an account's AI coach allowance for one cohort. It counts the account's user-role
 * messages in threads of that cohort's scope since local midnight on the first of the current
 * month. That count is subtracted from the content limit aiCoachMonthlyMessages. The reset time is
 * local midnight on the first of the next month, both at the cohort's offset.
 */
#include "areas/camps/coach_quota.h"

#include "areas/camps/camp_programs.h"
#include "areas/camps/cohort_calendar.h"
#include "server/clock.h"

#include <algorithm>

namespace studio::devserver::camps {
namespace {

std::string next_month(const std::string& month_start) {
  int year = std::stoi(month_start.substr(0, 4));
  // Rolls December into January of the next year, so "2025-12-01" gives "2026-01-01".
  int month = std::stoi(month_start.substr(5, 2)) + 1;
  if (month > 12) {
    month = 1;
    ++year;
  }
  const std::string mm = (month < 10 ? "0" : "") + std::to_string(month);
  return std::to_string(year) + "-" + mm + "-01";
}

}  // namespace

std::string coach_scope(const std::string& cohort_id) { return "camp:" + cohort_id; }

Json coach_quota(SqlSession& sql, const std::string& account_id, const std::string& cohort_id,
                 int utc_offset_minutes, long long now_ms) {
  // Keeps the "YYYY-MM-" of the local date and appends "01", so "2026-03-17" becomes "2026-03-01".
  const std::string month_start = local_date(now_ms, utc_offset_minutes).substr(0, 8) + "01";
  const long long from = local_midnight_ms(month_start, utc_offset_minutes).value_or(now_ms);
  const long long resets = local_midnight_ms(next_month(month_start), utc_offset_minutes).value_or(now_ms);
  auto row = sql.query_one(
      "SELECT COUNT(*) FROM coach_messages m JOIN coach_threads t ON t.id = m.thread_id "
      "WHERE t.account_id = ? AND t.scope_id = ? AND m.role = 'user' AND m.created_at >= ?",
      {account_id, coach_scope(cohort_id), from});
  const long long limit = content_integer("aiCoachMonthlyMessages");
  // With no row the count is 0, and remaining is floored at 0 once usage passes the limit.
  const long long used = row ? row->integer(0) : 0;
  return Json{{"limit", limit},
              {"remaining", std::max(0LL, limit - used)},
              {"unit", "message"},
              {"period", "month"},
              {"resetsAt", iso_time(resets)}};
}

}  // namespace studio::devserver::camps
