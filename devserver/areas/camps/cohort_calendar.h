// The dates of a cohort. Day n opens at midnight of the start date plus
// n - 1 days in the cohort's time zone; its suggested due time is a few days
// later; the cohort is active from day 1 until its last day ends; after a
// grace period submissions close for good.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace studio::devserver::camps {

// Epoch ms of midnight starting `date` ("YYYY-MM-DD") at a UTC offset;
// nullopt for anything but a real calendar date.
std::optional<long long> local_midnight_ms(std::string_view date, int utc_offset_minutes);
// "YYYY-MM-DD" of an instant at a UTC offset.
std::string local_date(long long epoch_ms, int utc_offset_minutes);

inline constexpr long long kDayMs = 86'400'000;

struct CohortCalendar {
  long long start_ms = 0;  // day 1 opens
  int duration_days = 7;
  int utc_offset_minutes = 480;

  long long unlock_ms(int day_number) const { return start_ms + (day_number - 1) * kDayMs; }
  long long due_ms(int day_number) const;
  long long end_ms() const { return start_ms + duration_days * kDayMs; }
  long long submissions_close_ms() const;
  std::string end_date() const { return local_date(end_ms() - kDayMs, utc_offset_minutes); }
  // "upcoming", "active" or "completed".
  std::string status(long long now_ms) const;
};

}  // namespace studio::devserver::camps
