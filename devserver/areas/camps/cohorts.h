// Cohorts: one run of a camp program with a start date, seats and its day
// activities (made with the cohort, one per day).
#pragma once

#include "areas/camps/camp_programs.h"
#include "areas/camps/cohort_calendar.h"
#include "storage/database.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::devserver::camps {

struct Cohort {
  std::string id;
  std::string program_slug;
  std::string name;
  std::string start_date;
  int utc_offset_minutes = 480;
  int capacity = 30;
  std::string admission = "open";  // open | closed
  int first_day_index = 1;         // the day index of day 1 (0 or 1)

  const Program& program() const;  // every stored cohort's program exists
  CohortCalendar calendar() const;
  int day_index(int day_number) const { return day_number - 1 + first_day_index; }
  int day_number(int day_index) const { return day_index - first_day_index + 1; }
};

struct NewCohort {
  std::string program_slug;
  std::string name;  // empty: made from the start date
  std::string start_date;
  int capacity = 30;
  std::string admission = "open";
  int first_day_index = 1;
};

// Creates a cohort and its activities; ApiError INVALID_BODY / CAMP_NOT_FOUND
// for a bad program, date, capacity or numbering.
Cohort create_cohort(SqlSession& sql, const NewCohort& spec, long long now_ms);

std::optional<Cohort> find_cohort(SqlSession& sql, const std::string& id);
// A program's cohorts by start date, newest first.
std::vector<Cohort> cohorts_of_program(SqlSession& sql, const std::string& slug);

long long taken_seats(SqlSession& sql, const std::string& cohort_id);
// "open" (admission open, not ended, seats left), "full" or "closed".
std::string admission_status(SqlSession& sql, const Cohort& cohort, long long now_ms);

// A cohort activity: the day it stands for.
struct Activity {
  long long id = 0;
  int day_number = 1;
};
std::vector<Activity> cohort_activities(SqlSession& sql, const std::string& cohort_id);
std::optional<Activity> find_activity(SqlSession& sql, const std::string& cohort_id, long long activity_id);

}  // namespace studio::devserver::camps
