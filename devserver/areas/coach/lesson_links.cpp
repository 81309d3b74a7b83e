/*
 * Turns the lesson activity id a coach turn carries into the linked day's title, lesson summary
 * and reference. lesson_activity_id reads the turn's own lessonActivityId first, then the one
 * inside unsavedDraftContext. linked_lesson returns nothing unless the activity belongs to the
 * caller's cohort and its day has unlocked on that cohort's calendar.
 */
#include "areas/coach/lesson_links.h"

#include <cstdlib>

namespace studio::devserver::coach {
namespace {

// Accepts an integer, or text of 1 to 18 digits. Eighteen digits always fit in a long long, so
// strtoll cannot overflow; "", "12abc", "-3" and longer text give no id.
std::optional<long long> id_of(const Json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_number_integer()) return value->get<long long>();
  if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    return std::strtoll(text.c_str(), nullptr, 10);
  }
  return std::nullopt;
}

}  // namespace

std::optional<long long> lesson_activity_id(const Json& turn) {
  if (auto id = id_of(member(turn, "lessonActivityId"))) return id;
  return id_of(member(object_or_empty(turn, "unsavedDraftContext"), "lessonActivityId"));
}

std::optional<LinkedLesson> linked_lesson(SqlSession& sql, const camps::CohortAccess& access, long long activity_id,
                                          long long now_ms) {
  // The lookup is keyed by the cohort id, so another cohort's activity is not found.
  const auto activity = camps::find_activity(sql, access.cohort.id, activity_id);
  if (!activity) return std::nullopt;
  const camps::Program& program = access.cohort.program();
  const camps::ProgramDay* day = program.day(activity->day_number);
  // The day opens at the calendar's unlock time; now_ms equal to that time already counts as open.
  if (day == nullptr || now_ms < access.cohort.calendar().unlock_ms(activity->day_number)) return std::nullopt;
  LinkedLesson out;
  out.title = day->title;
  out.summary = string_or(camps::day_content(program, *day), "lessonSummary");
  out.reference = Json{{"activityId", activity->id},
                       {"dayIndex", access.cohort.day_index(activity->day_number)},
                       {"title", day->title}};
  return out;
}

}  // namespace studio::devserver::coach
