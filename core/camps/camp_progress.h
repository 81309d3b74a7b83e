// Camps outside the workbench: the day's camp rows and the maintenance
// check-ins of Daily Growth, the camp wall of the growth map, the enrolled
// camps and the works archive of the vault.
//
// `runtimes` maps camp id → `CampRuntime` (see camp_days.h); camps missing
// from the catalogue are skipped everywhere.
#pragma once

#include "api/json.h"

#include <string_view>

namespace studio::camps {

// Enrolled camps of the catalogue (enrolled or with a runtime), catalogue order.
Json enrolled_catalogue_camps(const Json& catalogue, const Json& vault, const Json& runtimes);

// Whether the learner worked on the camp on `date_key` (a local YYYY-MM-DD):
// a backend submission in the submitted set made that day, or a local
// artifact of the camp updated that day.
bool camp_done_on(const Json& camp, const Json& runtime, const Json& artifacts, std::string_view date_key,
                  int timezone_offset);

// Rows for Daily Growth on `date_key`: [{campId, title, resumeDay, dayTitle,
// doneToday, allCompleted, unread, dueAt}], not done first, then more unread
// letters, then earlier due time, then lower resume day.
Json daily_camp_rows(const Json& catalogue, const Json& vault, const Json& runtimes, std::string_view date_key,
                     int timezone_offset);

// Check-ins of a track by due date: {reviews: [{…review, state ("done"|"due"|
// "scheduled")}], selectedId}. `chosen_id` wins when it exists.
Json post_camp_review_list(const Json& vault, std::string_view track_id, std::string_view today_key,
                           std::string_view chosen_id);

// The growth map's wall: at least two cards, enrolled camps first, then the
// lead's program, then catalogue order: [{campId, enrolled, done, days}].
Json camp_wall(const Json& catalogue, const Json& vault, const Json& runtimes, std::string_view lead_program_slug);

// The vault's enrolled tab: [{campId, title, subtitle, done, days, resumeDay}].
Json enrolled_camp_list(const Json& catalogue, const Json& vault, const Json& runtimes);

// The works archive: backend works plus the local artifacts not already among
// them, filtered by `query`: {works, artifacts, count}. Artifacts carry
// `showInitialDraft` when their first draft differs from the final content.
Json works_archive(const Json& works, const Json& artifacts, const Json& catalogue, std::string_view query);

}  // namespace studio::camps
