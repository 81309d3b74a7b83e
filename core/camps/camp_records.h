// What finishing camp work writes into the learner vault: the deliverable
// record of a shipped day, finished days, graduation, the maintenance
// check-ins on day 14, 35 and 78 after it, and completing one of them.
//
// Each function takes the vault document (only its camp keys are read) and
// returns the keys it changed, so the studio applies them in one step.
#pragma once

#include "api/json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace studio::camps {

struct Clock {
  double now_ms = 0;
  int timezone_offset = 0;  // JavaScript's getTimezoneOffset()
  std::string locale = "zh-Hans";
};

// Days after graduation of the maintenance check-ins.
inline constexpr int kReviewMilestones[] = {14, 35, 78};

// A shipped day: the `CampArtifact` (first in `artifacts`, replacing its id),
// the day in `completedDayIds`, graduation once every catalogue day is done,
// the check-ins, and today in `completedSprintDates`.
// `coach_letter` may be empty (the earlier letter is kept).
Json record_camp_deliverable(const Json& vault, const Json& camp, long long day_index, std::string_view content,
                             std::string_view coach_letter, const Clock& clock);

// Whether every catalogue day of the camp is in `completedDayIds`.
bool all_camp_days_done(const Json& camp, const Json& completed_day_ids);

// The check-ins of a graduated camp that do not exist yet, appended to
// `reviews` (returned whole). `graduated_at` is the stored ISO time; when it
// cannot be read the dates count from now.
Json with_post_camp_reviews(const Json& reviews, const Json& camp, const Json& graduated_at, const Clock& clock);

// Graduations learned from a sync: camps of the catalogue whose days are all
// done get a graduation time (the last activity's `submittedAt` from
// `last_submitted_at` by camp id, else now); every graduated camp gets its
// check-ins. Returns the changed keys.
Json apply_camp_graduations(const Json& vault, const Json& catalogue, const Json& last_submitted_at,
                            const Clock& clock);

// Saves the reflection of a check-in: {ok, error?, changes, review}.
Json complete_post_camp_review(const Json& vault, std::string_view review_id, std::string_view reflection,
                               const Clock& clock);

// Adds `id` to a list of texts unless present.
void add_unique(Json& list, std::string_view id);

}  // namespace studio::camps
