// The daily practice plan: one primary focus slot chosen from the learner
// model, one retention slot scheduled by the review model, within an
// eight-minute budget, plus the pre-practice checklists, the reflection
// prompt and the peer rewrite card.
#pragma once

#include "api/json.h"
#include "engine/learner_records.h"
#include "engine/track_bundle.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::growth {

inline constexpr double kBudgetMinutesCap = 8;
inline constexpr double kPrimaryMinutes = 5;
inline constexpr double kRetentionMinutes = 2;

struct DailyPlanInput {
  const TrackRegistry* registry = nullptr;
  std::vector<std::string> trackIds;  // the edition's bundles, in order
  std::string primaryTrackId;
  const OrderedMap<TrackState>* trackStates = nullptr;
  std::optional<PersonKernel> kernel;
  std::vector<std::string> enrolledCampIds;
  std::string locale;
  double now = 0;
};

// The plan (`v2DailyGrowth`): generatedAt, globalBudgetMinutesCap,
// totalEstimatedMinutes, primarySlot, retentionSlot, preBattleCards,
// postBattlePrompt, peerRewriteTeaCard.
Json build_daily_plan(const DailyPlanInput& in);

}  // namespace studio::growth
