// The growth map model: every node of the active track classified by the
// learner's daily feel (the confidence slot fed by explore cards) against the
// measured judgment (from node checks), ranked by priority, with the pillar
// aggregates, the next-step lead, the matched camp, the style lean and the
// limiting beliefs. Derived, never stored.
#pragma once

#include "api/json.h"
#include "engine/learner_records.h"
#include "engine/node_signals.h"
#include "engine/track_bundle.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::discover {

struct GrowthMapInputs {
  const TrackBundle& bundle;
  const Json& bootcamps;  // the track's CampDefinition list
  const TrackState& track;
  const PersonKernel* kernel;  // null when the vault has none
  const Json& artifacts;       // the vault's artifact records
  std::vector<std::string> enrolledCampIds;
  std::string locale;
  std::optional<std::string> compareSnapshotId;
  double now = 0;
};

struct MountedProgram {
  std::string programSlug, title, subtitle, deliverableName, tier;
  long long durationDays = 0;
  bool isCrossNode = false;
  bool foundationAlreadySolid = false;
  bool unlockedByPrerequisite = false;
  bool enrolled = false;
};

struct BeliefReframe {
  std::string tag, promptHint, reframe;
};

struct MapNode {
  const Json* node = nullptr;  // the bundle's node record
  std::string id, pillarId, title, summary;
  NodeReading reading;
  bool isMuted = false;
  std::optional<double> feelScore, judgmentScore, baselineJudgmentScore, compareJudgmentScore;
  std::string confidenceTier;  // "unexplored", "provisional", "established"
  std::string fogCell;         // "muted", "unexplored", "mastered", "active_gap"
  std::string contrastBridge;
  long long quizCount = 0, realityWinsCount = 0, actionEvidenceCount = 0;
  bool campWantedVoted = false;
  std::optional<std::string> topWatershedTrapLabel;
  std::optional<BeliefReframe> topBeliefReframe;
  std::vector<MountedProgram> mountedPrograms;
  std::vector<const Json*> shippedArtifacts;
  long long communityWantCount = 0;
  std::string scrutabilitySummary;
  double priorityScore = 0;
};

struct MapPillar {
  std::string id, code, title, shortTitle, summary;
  long long exploredCount = 0, totalCount = 1;
  std::optional<double> feelScore, judgmentScore, baselineJudgmentScore, compareJudgmentScore;
  std::string contrastBridge;
};

struct NextStepLead {
  std::string nodeId, nodeTitle, pillarId, reason, primaryCtaKind;
  std::optional<std::string> primaryProgramSlug, primaryProgramTitle;
  bool needsCalibrationFirst = false;
};

struct RankedCamp {
  const Json* program = nullptr;  // the CampDefinition
  double score = 0;
  std::string primaryNodeId, primaryNodeTitle, reasonTag;
  bool moneySavingShieldTriggered = false;
};

struct GrowthMap {
  std::string trackId;
  std::vector<MapPillar> pillars;
  std::vector<MapNode> nodes;  // bundle order
  std::optional<NextStepLead> nextStepLead;
  Json styles = Json::array();
  Json topBeliefInsights = Json::array();
  Json snapshots = Json::array();
  long long illuminatedNodeCount = 0, calibratedNodeCount = 0, totalActiveNodeCount = 0;
  std::vector<RankedCamp> rankedCamps;
  const Json* matchedCamp = nullptr;
  // The two cards of the full map that unlock as evidence grows.
  bool styleCardUnlocked = false;
  bool concernsCardUnlocked = false;
};

GrowthMap build_growth_map(const GrowthMapInputs& in);

// Contrast of feel f against judgment j: "unexplored", "uncalibrated",
// "high_leverage_gap", "strength_above_feel" or "steady_alignment".
std::string contrast_bridge(std::optional<double> feel, std::optional<double> judgment, bool established);

// The camp ranking alone (`rankCamps`), from a map built without artifacts.
std::vector<RankedCamp> rank_camps(const GrowthMapInputs& in, const std::vector<MapNode>& nodes);

// `v3Map` as JSON; see growth_map_json.cpp for the field list.
Json growth_map_to_json(const GrowthMap& map, const GrowthMapInputs& in);
Json ranked_camps_to_json(const std::vector<RankedCamp>& ranked);

}  // namespace studio::discover
