// Geometry of the dual-ring rose and of the feel-versus-judgment bars. The
// screens turn these angles and radii into paths (d3-shape); the rules of
// where each wedge, dot and cell sits live here.
//
// Angles are degrees clockwise from 12 o'clock; radii are in the units of the
// 420 × 370 drawing whose centre is (210, 185).
#pragma once

#include "api/json.h"
#include "api/json_writer.h"
#include "engine/growth_map.h"

#include <optional>
#include <string_view>

namespace studio::discover {

inline constexpr double kRoseInner = 46;
inline constexpr double kRoseBand = 62;

// Radius of a score: 46 + 62·clamp(v, 0.14, 1).
double rose_radius(double score);

// {sectors: [{pillarId, startDeg, endDeg, midDeg, label, labelRadius,
//   feelRadius, judgmentRadius, linkTone, compareRadius, baselineRadius,
//   cells: [{nodeId, title, startDeg, endDeg, innerRadius, outerRadius, tone}]}],
//  guides: [radius…], centre: {value, caption}}
// `with_texts` false leaves out the sector labels and cell titles (the lean map).
void write_rose_layout(JsonWriter& w, const GrowthMap& map, std::string_view locale, bool with_texts = true);

// A pillar's label on the rose: its title cut to 6 characters in Chinese, 12 otherwise.
std::string rose_label(std::string_view title, std::string_view locale);

// {feelPct, judgmentPct, comparePct, span: {fromPct, toPct, tone} | null,
//  compareSpan: {fromPct, toPct} | null, caption}
void write_feel_judgment_bar(JsonWriter& w, std::optional<double> feel, std::optional<double> judgment,
                             std::optional<double> compare, std::string_view locale);

}  // namespace studio::discover
