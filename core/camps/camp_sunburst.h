// Data of the day-progress figure (`CampDaySunburst`): one wedge-shaped ray
// per day, clockwise from the top, whose length shows the day's stage, and
// stage arcs around the hub grouping the days. The UI draws it (d3-shape);
// this decides the proportions, colours and labels.
#pragma once

#include "api/json.h"

#include <string_view>
#include <vector>

namespace studio::camps {

// Stage sizes: `given` when it adds up to the day count; the fixed splits of
// 7- and 14-day camps; else three stages.
std::vector<long long> sunburst_stage_sizes(const Json& camp, long long day_count, const Json& given);

// `days`: [{dayIndex, title, stage (0..3), locked}] in day order.
// Answer: {dayCount, gapDegrees, stageSizes, rays: [{dayIndex, startAngle,
// endAngle, stage, locked, length, dashed, fill, tip, title, label}],
// arcs: [{startAngle, endAngle, firstDay, lastDay, tint ("all"|"some"|"none")}]}.
// Angles in degrees, 0 at the top, growing clockwise; `length` a fraction of
// the ray span.
Json camp_sunburst(const Json& camp, const Json& days, bool preview, std::string_view locale, const Json& stage_sizes);

}  // namespace studio::camps
