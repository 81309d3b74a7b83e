// Texts the growth map's rules choose: the evidence line of a node, the
// reason of the next-step lead, the reason tag of a ranked camp, the status
// line under the map title, and the pillar meaning and overview copy.
#pragma once

#include "api/json.h"
#include "engine/growth_map.h"

#include <string>
#include <string_view>

namespace studio::discover {

// `scrutabilitySummary` of a node with n felt signals, q answered questions
// and a shipped artifacts.
std::string evidence_text(std::string_view locale, double signal_weight, long long quiz_count,
                          std::size_t artifact_count);

std::string lead_reason(std::string_view locale, std::string_view contrast, bool has_judgment);

std::string camp_reason_tag(std::string_view locale, bool shield, bool primary_is_gap, std::string_view title);

// The line under the map title.
std::string map_status_line(std::string_view locale, const GrowthMap& map);

// {shortSummary, overview, impactHeading, happinessAndSuccessImpact, exploreCtaLabel}
// of a pillar: the built-in Chinese table on the communication track, else
// the per-locale templates filled with the pillar's title and summary.
Json pillar_copy(std::string_view track_id, std::string_view locale, const MapPillar& pillar);

// {title, body, hint} of the overview card.
Json overview_card_copy(std::string_view track_id, std::string_view locale, bool any_signal);

// The same two as JSON text, kept once made (they depend on content only).
const std::string& pillar_copy_text(std::string_view track_id, std::string_view locale, const MapPillar& pillar);
const std::string& overview_card_text(std::string_view track_id, std::string_view locale, bool any_signal);

}  // namespace studio::discover
