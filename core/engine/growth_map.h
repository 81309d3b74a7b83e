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

// The map's three counts without the rest of the model (the explore header):
// active = non-muted nodes, illuminated = active nodes with any felt signal or
// answered question, calibrated = active nodes with a judgment.
struct MapCounts {
  long long illuminated = 0, calibrated = 0, active = 0;
};
MapCounts map_counts(const TrackBundle& bundle, const TrackState& track, const PersonKernel* kernel, double now);

// Contrast of feel f against judgment j: "unexplored", "uncalibrated",
// "high_leverage_gap", "strength_above_feel" or "steady_alignment".
std::string contrast_bridge(std::optional<double> feel, std::optional<double> judgment, bool established);

// The programs linked to a node with their texts (foundation tier first);
// the learner-dependent flags are left false.
std::vector<MountedProgram> linked_programs(const TrackBundle& bundle, const Json& bootcamps, std::string_view locale,
                                            std::string_view node_id);

// A pillar's id, code and texts (title, else code; short title, else title; summary).
MapPillar pillar_texts(const Json& pillar_record, std::string_view locale);

// The camp ranking alone (`rankCamps`), from a map built without artifacts.
std::vector<RankedCamp> rank_camps(const GrowthMapInputs& in, const std::vector<MapNode>& nodes);

// `v3Map` as JSON text; see growth_map_json.cpp for the field list. The lean
// form leaves out what depends on the content and the locale only (titles,
// summaries, pillar copy, camp and program texts, style poles): the studio
// sends it after every answer, and the screens join it with the content
// below, which they read once per locale.
enum class MapForm { kFull, kLean };
std::string write_growth_map(const GrowthMap& map, const GrowthMapInputs& in, MapForm form = MapForm::kFull);

// The content side of the lean form:
// {nodes: {id: {title, summary, beliefs: {tag: {promptHint, reframe}},
//   programs: {slug: {title, subtitle, deliverableName, tier, durationDays, isCrossNode}}}},
//  pillars: {id: {code, title, shortTitle, summary, label, copy}},
//  camps: {id: camp summary}, styles: {id: {title, leftPole, rightPole, description}}}
std::string write_growth_map_content(const TrackBundle& bundle, const Json& bootcamps, std::string_view locale);
std::string write_ranked_camps(const std::vector<RankedCamp>& ranked);

}  // namespace studio::discover
