// The current act as the explore screen presents it: the answer records kept
// in memory while the act runs, the rule that asks the backend for an act
// insight, the act-complete card and the act counter.
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>

namespace studio::discover {

// The label of an answer: the chosen duel option's cue; else the left label
// for u ≤ 0.45, the right label for u ≥ 0.55, else "视情况而定" / "Depends".
// `card` is a swipe-deck entry (leftLabel, rightLabel, duelOptions).
std::string choice_label(const Json& card, double u, std::string_view locale);

// {cardId, directionLabel, promptLine, choiceLabel, rawU, activeDwellMs, modality}
Json answer_record(const Json& card, std::string_view direction_label, double u, double active_dwell_ms,
                   std::string_view locale);

// "<trackId>:act-<n>", n = currentActIndex + 1.
std::string act_key(std::string_view track_id, long long current_act_index);

// True when a ten-card act holds exactly nine records, at least seven of them
// looked at for 450 ms or more, and no insight was asked for this act yet.
bool should_request_act_insight(long long act_target, const Json& records, bool already_requested);

// The act insight answer as read from the backend: {insight, source,
// aiContentLabel} with only texts kept; null when it carries no insight.
Json read_act_insight(const Json& data);

// The act-complete card: {badge, heading, insight: {text, aiContentLabel},
// pills, showRolePicker, rolePrompt}.
// Inputs: {actKind, actNumber, actKey, trackId, locale, illuminatedCount,
//  litNodeTitles, records, insight: {actKey, insight, source, aiContentLabel} | null,
//  rolesConfirmed, requiresRoleCapsule, rolePickerSkipped}
Json act_complete_card(const Json& in);

// "03/10": the first number is the target once the act is complete, else
// min(target, count + 1).
std::string act_counter(long long target, long long count, bool complete);

}  // namespace studio::discover
