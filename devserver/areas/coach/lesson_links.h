// The camp lesson a coach turn is about: the day activity the learner's turn
// names (`lessonActivityId`), when it is one of the cohort's days and already
// open. The reply is written with that day in mind and points back to its
// lesson (`lessonReferences`).
#pragma once

#include "api/json.h"
#include "areas/camps/entitlements.h"

#include <optional>
#include <string>

namespace studio::devserver::coach {

struct LinkedLesson {
  Json reference;  // {activityId, dayIndex (the cohort's numbering), title}
  std::string title;
  std::string summary;  // the day's lesson text
};

// The activity id as a turn may carry it: a number or a text of digits;
// anything else is no link (a turn is never refused for it).
std::optional<long long> lesson_activity_id(const Json& turn);

std::optional<LinkedLesson> linked_lesson(SqlSession& sql, const camps::CohortAccess& access, long long activity_id,
                                          long long now_ms);

}  // namespace studio::devserver::coach
