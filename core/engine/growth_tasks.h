// The day's two growth tasks: a short read with a judgment question and an
// expression exercise. Built locally from the focus axis (the communication
// track in Chinese has its own daily situations), or read from the backend's
// plan view for the date.
//
// A day's tasks are one record: {planId, title, directionId, reading, writing}
// with reading {id, kind "reading", shortTitle, heading, paragraphs, takeaway,
// prompt, options [{id, text}], reference, feedback, minutes} and writing {id,
// kind "expression", shortTitle, heading, prompt, example, minutes}.
#pragma once

#include "api/json.h"
#include "engine/growth_axis.h"
#include "engine/track_bundle.h"

#include <optional>
#include <string_view>

namespace studio::growth {

inline constexpr double kReadingMinutes = 3;
inline constexpr double kWritingMinutes = 4;

// The day index of a date key: year + month + day (0 for an unreadable key).
long long day_index(std::string_view date_key);

Json local_tasks(const TrackBundle& bundle, const AxisSummary& axis, std::string_view date_key,
                 std::string_view locale);

// The tasks of a backend plan view, when its plan has both a reading and an
// expression task; none otherwise.
std::optional<Json> backend_tasks(const Json& view);

// A plan view read defensively: {plan {id, localDate, directionId, title,
// tasks}, records, progress}, with records that are not usable dropped; none
// when the view has no plan id or no valid local date.
std::optional<Json> sanitize_plan_view(const Json& view);

// A growth record read defensively; none without a usable kind or date.
std::optional<Json> sanitize_record(const Json& record);

// Position of an option id among "a".."d" (lower-cased), if there.
std::optional<int> option_letter_index(std::string_view option_id);

}  // namespace studio::growth
