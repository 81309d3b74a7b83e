// What the result of a node check shows: per question the score badge and the
// options that matter (key moves hit or missed, traps chosen) with their
// feedback, and for a camp retest the before/after judgment.
#pragma once

#include "api/json.h"
#include "engine/learner_records.h"
#include "engine/track_bundle.h"

#include <string_view>

namespace studio::discover {

// `answers`: [{questionId, selectedOptionIds}] in question order.
// → [{questionId, number, kindLabel, prompt, score, badge: {tone, text},
//     options: [{id, letter, label, status, statusText, feedback}], takeaway}]
// Questions missing from the bundle are skipped.
Json check_review(const TrackBundle& bundle, const Json& question_ids, const Json& answers, std::string_view locale);

// Before (the judgment in the first pre-camp snapshot) and after (the current
// judgment) of a node, as rounded percentages with the signed difference.
// → {beforePct | null, afterPct | null, deltaText | null}
Json graduation_summary(const TrackState& track, std::string_view node_id);

}  // namespace studio::discover
