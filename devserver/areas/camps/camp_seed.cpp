/*
 * Seeds every program with two cohorts: one starting this week's Monday and one starting next
 * Monday, both in the content time zone. Any program and start-date pair that already has a cohort
 * is skipped, so a rerun creates nothing new. It returns one summary line for the startup output,
 * which also says how many cohorts this run created.
 */
#include "areas/camps/camp_seed.h"

#include "areas/camps/cohorts.h"

namespace studio::devserver {

using namespace camps;

std::string seed_camp_cohorts(Services& services) {
  const int offset = static_cast<int>(content_integer("timezoneOffsetMinutes"));
  const long long now = services.clock.now_ms();
  const long long today = *local_midnight_ms(local_date(now, offset), offset);
  // 1970-01-01 was a Thursday: (days + 3) % 7 is 0 on Mondays.
  const long long local_days = (today + offset * 60'000LL) / kDayMs;
  const long long this_monday = today - ((local_days + 3) % 7) * kDayMs;
  const std::string current = local_date(this_monday, offset);
  const std::string next = local_date(this_monday + 7 * kDayMs, offset);
  auto sql = services.storage.session();
  int made = 0;
  for (const auto& program : programs()) {
    // The existence check is keyed on program slug and start date only, whatever the cohort's name
    // or capacity.
    for (const std::string& start : {current, next}) {
      const bool exists = sql->query_one("SELECT id FROM camp_cohorts WHERE program_slug = ? AND start_date = ?",
                                         {program.slug, start})
                              .has_value();
      if (exists) continue;
      NewCohort spec;
      spec.program_slug = program.slug;
      spec.start_date = start;
      spec.capacity = static_cast<int>(content_integer("defaultCapacity"));
      create_cohort(*sql, spec, now);
      ++made;
    }
  }
  return "  camp cohorts    every camp: one started " + current + ", one starts " + next +
         (made > 0 ? " (" + std::to_string(made) + " made now)" : "") + "\n";
}

}  // namespace studio::devserver
