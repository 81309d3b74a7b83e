/*
 * Converts between calendar dates and epoch milliseconds at a fixed UTC offset, and derives a
 * cohort's due, close and status times from its start instant.
 */
#include "areas/camps/cohort_calendar.h"

#include "areas/camps/camp_programs.h"
#include "engine/iso_time.h"

namespace studio::devserver::camps {

std::optional<long long> local_midnight_ms(std::string_view date, int utc_offset_minutes) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  const auto utc = parse_iso_ms(date);
  if (!utc) return std::nullopt;
  // The date parses as UTC midnight and the offset is then subtracted. At +480, "2026-03-02" opens
  // at 16:00 UTC on 2026-03-01.
  const long long ms = static_cast<long long>(*utc) - static_cast<long long>(utc_offset_minutes) * 60'000;
  // parse_iso_ms accepts 02-30 and the like by rolling over; a real date reads back the same.
  if (local_date(ms, utc_offset_minutes) != date) return std::nullopt;
  return ms;
}

std::string local_date(long long epoch_ms, int utc_offset_minutes) {
  // The offset is added before formatting, so the UTC calendar fields read as local ones.
  return format_iso_ms(static_cast<double>(epoch_ms + static_cast<long long>(utc_offset_minutes) * 60'000))
      .substr(0, 10);
}

long long CohortCalendar::due_ms(int day_number) const {
  return unlock_ms(day_number) + content_integer("dueAfterUnlockDays") * kDayMs;
}

long long CohortCalendar::submissions_close_ms() const {
  return end_ms() + content_integer("submissionGraceDays") * kDayMs;
}

std::string CohortCalendar::status(long long now_ms) const {
  // The window is half-open, running from start_ms inclusive to end_ms exclusive, so the instant
  // end_ms is already completed.
  if (now_ms < start_ms) return "upcoming";
  if (now_ms < end_ms()) return "active";
  return "completed";
}

}  // namespace studio::devserver::camps
