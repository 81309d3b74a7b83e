// The growth map model as the screens read it (`v3Map`): the model's fields
// plus what both map views draw from it (status line, overview and pillar
// copy, the rose geometry and the feel-versus-judgment bars).
#include "engine/growth_map.h"
#include "engine/growth_map_copy.h"
#include "engine/growth_rose.h"

namespace studio::discover {
namespace {

Json opt(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
Json opt(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

Json program_json(const MountedProgram& p) {
  return Json{{"programSlug", p.programSlug},
              {"title", p.title},
              {"subtitle", p.subtitle},
              {"deliverableName", p.deliverableName},
              {"tier", p.tier},
              {"durationDays", p.durationDays},
              {"isCrossNode", p.isCrossNode},
              {"foundationAlreadySolid", p.foundationAlreadySolid},
              {"unlockedByPrerequisite", p.unlockedByPrerequisite},
              {"enrolled", p.enrolled}};
}

Json node_json(const MapNode& n, std::string_view locale) {
  Json programs = Json::array();
  for (const auto& p : n.mountedPrograms) programs.push_back(program_json(p));
  Json artifacts = Json::array();
  for (const Json* a : n.shippedArtifacts) artifacts.push_back(*a);
  Json out = Json{
      {"id", n.id},
      {"pillarId", n.pillarId},
      {"title", n.title},
      {"summary", n.summary},
      {"isMuted", n.isMuted},
      {"feelScore", opt(n.feelScore)},
      {"judgmentScore", opt(n.judgmentScore)},
      {"baselineJudgmentScore", opt(n.baselineJudgmentScore)},
      {"compareJudgmentScore", opt(n.compareJudgmentScore)},
      {"confidenceTier", n.confidenceTier},
      {"fogCell", n.fogCell},
      {"contrastBridge", n.contrastBridge},
      {"quizCount", n.quizCount},
      {"realityWinsCount", n.realityWinsCount},
      {"campWantedVoted", n.campWantedVoted},
      {"actionEvidenceCount", n.actionEvidenceCount},
      {"topWatershedTrapLabel", opt(n.topWatershedTrapLabel)},
      {"topBeliefReframe", n.topBeliefReframe ? Json{{"promptHint", n.topBeliefReframe->promptHint},
                                                     {"reframe", n.topBeliefReframe->reframe}}
                                              : Json(nullptr)},
      {"mountedPrograms", std::move(programs)},
      {"shippedArtifacts", std::move(artifacts)},
      {"communityWantCount", n.communityWantCount},
      {"scrutabilitySummary", n.scrutabilitySummary},
      {"priorityScore", n.priorityScore},
      {"bar", feel_judgment_bar(n.feelScore, n.judgmentScore, n.compareJudgmentScore, locale)},
  };
  if (const Json* chapter = member(*n.node, "sourceChapterId")) out["sourceChapterId"] = *chapter;
  return out;
}

Json pillar_json(const MapPillar& p, std::string_view track_id, std::string_view locale) {
  return Json{{"id", p.id},
              {"code", p.code},
              {"title", p.title},
              {"shortTitle", p.shortTitle},
              {"summary", p.summary},
              {"exploredCount", p.exploredCount},
              {"totalCount", p.totalCount},
              {"feelScore", opt(p.feelScore)},
              {"judgmentScore", opt(p.judgmentScore)},
              {"baselineJudgmentScore", opt(p.baselineJudgmentScore)},
              {"compareJudgmentScore", opt(p.compareJudgmentScore)},
              {"contrastBridge", p.contrastBridge},
              {"bar", feel_judgment_bar(p.feelScore, p.judgmentScore, p.compareJudgmentScore, locale)},
              {"copy", pillar_copy(track_id, locale, p)}};
}

Json lead_json(const std::optional<NextStepLead>& lead) {
  if (!lead) return nullptr;
  return Json{{"nodeId", lead->nodeId},
              {"nodeTitle", lead->nodeTitle},
              {"pillarId", lead->pillarId},
              {"reason", lead->reason},
              {"primaryCtaKind", lead->primaryCtaKind},
              {"primaryProgramSlug", opt(lead->primaryProgramSlug)},
              {"primaryProgramTitle", opt(lead->primaryProgramTitle)},
              {"needsCalibrationFirst", lead->needsCalibrationFirst}};
}

// The camp fields the map and the explore header show; the full record is in
// the track view's `bootcamps`.
Json camp_summary(const Json* camp) {
  if (camp == nullptr) return nullptr;
  Json out = Json::object();
  for (const char* key : {"id", "title", "subtitle", "finalDeliverable", "durationDays", "tier", "targetAxisID",
                          "primaryNodeId", "coverImage"}) {
    if (const Json* v = member(*camp, key)) out[key] = *v;
  }
  return out;
}

// The first two non-muted nodes the concerns card shows as quiet strengths.
Json strength_nodes(const GrowthMap& map) {
  Json out = Json::array();
  for (const auto& n : map.nodes) {
    if (out.size() >= 2) break;
    if (n.isMuted) continue;
    if (n.contrastBridge == "strength_above_feel" || n.fogCell == "mastered") {
      out.push_back(Json{{"nodeId", n.id},
                         {"title", n.title},
                         {"kind", n.contrastBridge == "strength_above_feel" ? "strength_above_feel" : "mastered"}});
    }
  }
  return out;
}

}  // namespace

Json ranked_camps_to_json(const std::vector<RankedCamp>& ranked) {
  Json out = Json::array();
  for (const auto& r : ranked) {
    out.push_back(Json{{"program", camp_summary(r.program)},
                       {"score", r.score},
                       {"primaryNodeId", r.primaryNodeId},
                       {"primaryNodeTitle", r.primaryNodeTitle},
                       {"moneySavingShieldTriggered", r.moneySavingShieldTriggered},
                       {"reasonTag", r.reasonTag}});
  }
  return out;
}

Json growth_map_to_json(const GrowthMap& map, const GrowthMapInputs& in) {
  Json pillars = Json::array();
  for (const auto& p : map.pillars) pillars.push_back(pillar_json(p, map.trackId, in.locale));
  Json nodes = Json::array();
  for (const auto& n : map.nodes) nodes.push_back(node_json(n, in.locale));
  return Json{{"trackId", map.trackId},
              {"pillars", std::move(pillars)},
              {"nodes", std::move(nodes)},
              {"nextStepLead", lead_json(map.nextStepLead)},
              {"styles", map.styles},
              {"topBeliefInsights", map.topBeliefInsights},
              {"snapshots", map.snapshots},
              {"illuminatedNodeCount", map.illuminatedNodeCount},
              {"calibratedNodeCount", map.calibratedNodeCount},
              {"totalActiveNodeCount", map.totalActiveNodeCount},
              {"matchedCamp", camp_summary(map.matchedCamp)},
              {"rankedCamps", ranked_camps_to_json(map.rankedCamps)},
              {"styleCardUnlocked", map.styleCardUnlocked},
              {"concernsCardUnlocked", map.concernsCardUnlocked},
              {"strengthNodes", strength_nodes(map)},
              {"statusLine", map_status_line(in.locale, map)},
              {"overviewCard", overview_card_copy(map.trackId, in.locale, map.illuminatedNodeCount > 0)},
              {"rose", rose_layout(map, in.locale)}};
}

}  // namespace studio::discover
