/*
 * Builds the learner's growth map for one track: one entry per bundle node with its scores,
 * confidence, fog state, mounted programs and priority, then per-pillar averages, map-wide counts,
 * the next-step lead, style positions, top belief reframes, ranked camps and card unlocks.
 * `MapBuilder::build` runs these steps in a fixed order. Node entries come first because every
 * later step reads them, counts come before unlocks, and the style list must exist before the
 * style card can unlock. The free functions `contrast_bridge`, `pillar_texts`, `linked_programs`
 * and `map_counts` are also used on their own outside the builder.
 */
#include "engine/growth_map.h"

#include "engine/discover_text.h"
#include "engine/growth_map_copy.h"
#include "engine/learner_math.h"

#include <algorithm>
#include <unordered_map>

namespace studio::discover {
namespace {

// Reads a string member by reference. The member must exist and be a string.
const std::string& text_ref(const Json& record, const char* key) {
  return record[key].get_ref<const std::string&>();
}

// Scales a node's priority by its sovereignty tier. For example, a base of 0.5 becomes 0.36 for
// "T1_tool_execution" and 0.575 for "T3_human_sovereignty". Other tiers keep the factor 1.
double sovereignty(std::string_view tier) {
  if (tier == "T1_tool_execution") return 0.72;
  if (tier == "T3_human_sovereignty") return 1.15;
  return 1;
}

// Missing, non-numeric, NaN or infinite values all count as absent.
std::optional<double> number_at(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// The snapshot the map compares against: the one selected by id (none when no
// snapshot has it), else the first pre-camp snapshot.
const Json* compare_snapshot(const TrackState& track, const std::optional<std::string>& id) {
  // Snapshots are searched in stored order and the first match is returned.
  for (const Json& snap : track.snapshots) {
    if (id ? string_or(snap, "id") == *id : string_or(snap, "kind") == "pre_camp") return &snap;
  }
  return nullptr;
}

// The catalog entry of the tag with the highest count is used. On equal counts the first tag in
// map order wins. When that tag has no catalog entry, or there are no counts, the first catalog
// entry is used. An empty catalog gives no label.
std::optional<std::string> trap_label(const Json& node, const NodeState* state, std::string_view locale) {
  const Json& catalog = node["trapCatalog"];
  auto label_of = [&](const Json& entry) { return content_text(content_record(entry, locale), "label"); };
  if (state != nullptr && !state->trapTagCounts.empty()) {
    const std::string* best = nullptr;
    long long most = 0;
    for (const auto& [tag, count] : state->trapTagCounts) {
      if (best == nullptr || count > most) {
        best = &tag;
        most = count;
      }
    }
    for (const auto& entry : catalog) {
      if (text_ref(entry, "tag") == *best) return label_of(entry);
    }
  }
  if (catalog.empty()) return std::nullopt;
  return label_of(catalog.front());
}

std::optional<BeliefReframe> belief_reframe(const Json& node, const NodeState* state, std::string_view locale) {
  const Json& catalog = node["beliefCatalog"];
  if (catalog.empty()) return std::nullopt;
  auto entry_of = [&](std::string_view tag) -> const Json* {
    for (const auto& entry : catalog) {
      if (text_ref(entry, "tag") == tag) return &entry;
    }
    return nullptr;
  };
  // Only tags with a catalog entry and a mean above 0 can win, and a higher mean replaces a lower
  // one. Without such a tag, the active belief tag is tried, then the first catalog entry.
  const Json* chosen = nullptr;
  if (state != nullptr) {
    double best = 0;
    for (const auto& [tag, slot] : state->beliefTagStats) {
      auto mean = learner::slot_mean(&slot);
      if (mean && *mean > best) {
        if (const Json* e = entry_of(tag)) {
          chosen = e;
          best = *mean;
        }
      }
    }
    if (chosen == nullptr && state->activeBeliefTag) chosen = entry_of(*state->activeBeliefTag);
  }
  if (chosen == nullptr) chosen = &catalog.front();
  const Json* text = content_record(*chosen, locale);
  return BeliefReframe{text_ref(*chosen, "tag"), content_text(text, "promptHint"), content_text(text, "reframe")};
}

// 54 + (sum of the id's UTF-16 code units) mod 89, + 1 for this learner's vote.
long long want_count(std::string_view node_id, bool voted) {
  // UTF-8 is decoded from each lead byte. Code points at or above U+10000 add both UTF-16
  // surrogates. For example, "ab" gives 97 + 98 = 195, 195 mod 89 = 17, so the count is 71, or 72
  // after a vote.
  long long sum = 0;
  for (std::size_t i = 0; i < node_id.size();) {
    const auto lead = static_cast<unsigned char>(node_id[i]);
    const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    unsigned cp = len == 1 ? lead : lead & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len && i + k < node_id.size(); ++k) cp = (cp << 6) | (node_id[i + k] & 0x3F);
    if (cp >= 0x10000) {
      sum += 0xD800 + ((cp - 0x10000) >> 10) + 0xDC00 + ((cp - 0x10000) & 0x3FF);
    } else {
      sum += cp;
    }
    i += len;
  }
  return 54 + sum % 89 + (voted ? 1 : 0);
}

// Absent values are skipped instead of counting as zero. Returns none when every value is absent.
std::optional<double> mean_of(const std::vector<std::optional<double>>& values) {
  double sum = 0;
  int n = 0;
  for (const auto& v : values) {
    if (v) {
      sum += *v;
      ++n;
    }
  }
  if (n == 0) return std::nullopt;
  return sum / n;
}

// Returns the first camp object with the id, or null when the list is not an array or has no
// match.
const Json* find_camp(const Json& bootcamps, std::string_view id) {
  if (!bootcamps.is_array()) return nullptr;
  for (const auto& camp : bootcamps) {
    if (camp.is_object() && string_or(camp, "id") == id) return &camp;
  }
  return nullptr;
}

class MapBuilder {
 public:
  // Keeps a reference to the inputs, so the builder must not outlive them.
  explicit MapBuilder(const GrowthMapInputs& in) : in_(in) {}

  GrowthMap build() {
    GrowthMap map;
    map.trackId = in_.bundle.id();
    map.snapshots = Json::array();
    for (const Json& s : in_.track.snapshots) map.snapshots.push_back(s);
    map.nodes = nodes();
    map.pillars = pillars(map.nodes);
    count(map);
    map.nextStepLead = lead(map.nodes);
    map.styles = styles();
    map.topBeliefInsights = beliefs(map.nodes);
    map.rankedCamps = rank_camps(in_, map.nodes);
    // The matched camp is the first one `rank_camps` returns, and it stays unset when no camps are
    // ranked.
    if (!map.rankedCamps.empty()) map.matchedCamp = map.rankedCamps.front().program;
    unlocks(map);
    return map;
  }

 private:
  std::vector<MapNode> nodes() {
    const Json* snapshot = compare_snapshot(in_.track, in_.compareSnapshotId);
    static const Json kNoNodes = Json::object();
    // Without a comparison snapshot, an empty object stands in for its nodes, so every node
    // compares against its own baseline.
    const Json& snap_nodes = snapshot != nullptr ? object_or_empty(*snapshot, "nodes") : kNoNodes;
    std::vector<MapNode> out;
    out.reserve(in_.bundle.nodes().size());
    for (const auto& node : in_.bundle.nodes()) {
      MapNode n;
      n.node = &node;
      n.id = text_ref(node, "id");
      n.pillarId = text_ref(node, "pillarId");
      const Json* text = content_record(node, in_.locale);
      n.title = content_text(text, "title");
      if (n.title.empty()) n.title = text_ref(node, "code");
      n.summary = content_text(text, "summary");
      n.reading = read_node(in_.track, n.id, text_ref(node, "roleScope"), in_.kernel, in_.now);
      const NodeState* s = n.reading.state;
      n.isMuted = n.reading.muted;
      n.feelScore = n.reading.feel;
      n.judgmentScore = n.reading.judgment;
      if (s != nullptr) n.baselineJudgmentScore = s->baselineJudgmentScore;
      const Json* snap_node = member(snap_nodes, n.id);
      auto compared = snap_node != nullptr ? number_at(*snap_node, "judgmentScore") : std::nullopt;
      // The snapshot's judgment is preferred, and the node's stored baseline is the fallback.
      n.compareJudgmentScore = compared ? compared : n.baselineJudgmentScore;

      const double w = n.reading.signalWeight;
      n.quizCount = n.reading.quizCount;
      // For example, a node with signal weight 1.0 and 3 quizzes is "established", and one with
      // weight 1.0 and 1 quiz is "provisional".
      n.confidenceTier = (w == 0 && n.quizCount == 0)       ? "unexplored"
                         : (w >= 2.5 || n.quizCount >= 3) ? "established"
                                                          : "provisional";
      const long long own_actions = s != nullptr ? s->actionEvidenceCount : 0;
      // Mastery needs a judgment of at least 0.76. When there is no judgment, it needs a feel of
      // at least 0.78 plus at least one of the node's own recorded actions.
      const bool mastered = (n.judgmentScore && *n.judgmentScore >= 0.76) ||
                            (!n.judgmentScore && n.feelScore && *n.feelScore >= 0.78 && own_actions >= 1);
      // The cases are checked in order, so muting hides every other state and an unexplored node
      // is never shown as mastered.
      n.fogCell = n.isMuted                          ? "muted"
                  : n.confidenceTier == "unexplored" ? "unexplored"
                  : mastered                         ? "mastered"
                                                     : "active_gap";
      n.contrastBridge = contrast_bridge(n.feelScore, n.judgmentScore, n.confidenceTier == "established");
      if (s != nullptr) {
        n.realityWinsCount = s->realityWinsCount;
        n.campWantedVoted = s->campWantedVoted;
      }
      n.topWatershedTrapLabel = trap_label(node, s, in_.locale);
      n.topBeliefReframe = belief_reframe(node, s, in_.locale);
      mount_programs(n);
      collect_artifacts(n);
      // Shipped artifacts count as action evidence, which lets an artifact alone satisfy a later
      // node's prerequisite.
      n.actionEvidenceCount = own_actions + static_cast<long long>(n.shippedArtifacts.size());
      n.communityWantCount = want_count(n.id, n.campWantedVoted);
      n.scrutabilitySummary = evidence_text(in_.locale, w, n.quizCount, n.shippedArtifacts.size());
      n.priorityScore = priority(n);
      out.push_back(std::move(n));
    }
    // Unlocking reads the prerequisites' judgments and action evidence.
    std::unordered_map<std::string_view, const MapNode*> by_id;
    // The map stores pointers into `out`. This is sound only because `out` is not resized after
    // this point.
    for (const auto& n : out) by_id.emplace(n.id, &n);
    for (auto& n : out) {
      bool met = true;
      for (const auto& pre : (*n.node)["prerequisiteNodeIds"]) {
        auto it = by_id.find(pre.get_ref<const std::string&>());
        const MapNode* p = it == by_id.end() ? nullptr : it->second;
        // A prerequisite counts as met when its judgment is at least 0.62 or it has any action
        // evidence. An id missing from the bundle counts as unmet.
        const bool ok = p != nullptr && ((p->judgmentScore && *p->judgmentScore >= 0.62) || p->actionEvidenceCount >= 1);
        if (!ok) met = false;
      }
      const bool strong = n.judgmentScore && *n.judgmentScore >= 0.8;
      for (auto& prog : n.mountedPrograms) {
        // Foundation programs need all prerequisites met. Other tiers also unlock once this node's
        // own judgment reaches 0.8.
        prog.unlockedByPrerequisite = prog.tier == "foundation" ? met : (met || strong);
      }
    }
    return out;
  }

  // For example, with role weight and feedback multiplier 1, no exposure or desire data (0.68 and
  // 0.58), a judgment of 0.4 and no leverage, the score is 0.68 × (0.55×0.6 + 0.3×0.58) = 0.34272,
  // times the tier factor.
  double priority(const MapNode& n) const {
    const NodeReading& r = n.reading;
    // A muted node gets a presence of 0, so its priority is always 0.
    const double presence = n.isMuted ? 0 : r.exposureMean.value_or(0.68);
    const double gap = n.judgmentScore ? 1 - *n.judgmentScore : n.feelScore ? 1 - *n.feelScore : 0.48;
    const double desire = r.desireMean.value_or(0.58);
    const double leverage = n.contrastBridge == "high_leverage_gap" ? 1 : 0;
    return r.roleWeight * r.feedbackMultiplier * presence * (0.55 * gap + 0.3 * desire + 0.15 * leverage) *
           sovereignty(text_ref(*n.node, "sovereigntyTier"));
  }

  void mount_programs(MapNode& n) const {
    n.mountedPrograms = linked_programs(in_.bundle, in_.bootcamps, in_.locale, n.id);
    for (auto& p : n.mountedPrograms) {
      // A foundation program counts as already solid once the node's judgment reaches 0.8.
      // Enrolment is an exact match of the slug against the enrolled camp ids.
      p.foundationAlreadySolid = p.tier == "foundation" && n.judgmentScore && *n.judgmentScore >= 0.8;
      p.enrolled = std::find(in_.enrolledCampIds.begin(), in_.enrolledCampIds.end(), p.programSlug) !=
                   in_.enrolledCampIds.end();
    }
  }

  void collect_artifacts(MapNode& n) const {
    if (!in_.artifacts.is_array()) return;
    for (const auto& a : in_.artifacts) {
      // Only object artifacts of this bundle's track are considered. They attach by node id, or
      // through a non-empty camp id equal to a mounted program's slug.
      if (!a.is_object() || string_or(a, "trackId") != in_.bundle.id()) continue;
      bool mine = string_or(a, "nodeId") == n.id;
      if (!mine) {
        const std::string camp = string_or(a, "campId");
        for (const auto& p : n.mountedPrograms) mine = mine || (!camp.empty() && p.programSlug == camp);
      }
      if (mine) n.shippedArtifacts.push_back(&a);
    }
  }

  std::vector<MapPillar> pillars(const std::vector<MapNode>& nodes) const {
    std::vector<MapPillar> out;
    for (const Json* p : in_.bundle.sorted_pillars()) {
      MapPillar pillar = pillar_texts(*p, in_.locale);
      std::vector<std::optional<double>> feel, judgment, baseline, compare;
      long long active = 0;
      bool established = false;
      const MapNode* breakthrough = nullptr;
      for (const auto& n : nodes) {
        // Muted nodes are left out of every pillar figure, including the means and the
        // breakthrough choice.
        if (n.pillarId != pillar.id || n.isMuted) continue;
        ++active;
        if (n.confidenceTier != "unexplored") ++pillar.exploredCount;
        established = established || n.confidenceTier == "established";
        feel.push_back(n.feelScore);
        judgment.push_back(n.judgmentScore);
        baseline.push_back(n.baselineJudgmentScore);
        compare.push_back(n.compareJudgmentScore);
        const bool candidate = n.contrastBridge == "high_leverage_gap" ||
                               (n.judgmentScore && *n.judgmentScore < 0.55) || (n.feelScore && *n.feelScore < 0.45);
        // Among candidate nodes, the one with the highest priority becomes the pillar's
        // breakthrough, and the first one wins on equal priority.
        if (candidate && (breakthrough == nullptr || n.priorityScore > breakthrough->priorityScore)) breakthrough = &n;
      }
      // Never below 1, even when every node of the pillar is muted.
      pillar.totalCount = std::max<long long>(1, active);
      pillar.feelScore = mean_of(feel);
      pillar.judgmentScore = mean_of(judgment);
      pillar.baselineJudgmentScore = mean_of(baseline);
      pillar.compareJudgmentScore = mean_of(compare);
      // A high-leverage breakthrough node marks the whole pillar, whatever the pillar's averaged
      // scores would give.
      pillar.contrastBridge = (breakthrough != nullptr && breakthrough->contrastBridge == "high_leverage_gap")
                                  ? "high_leverage_gap"
                                  : contrast_bridge(pillar.feelScore, pillar.judgmentScore, established);
      out.push_back(std::move(pillar));
    }
    return out;
  }

  static void count(GrowthMap& map) {
    for (const auto& n : map.nodes) {
      if (n.isMuted) continue;
      ++map.totalActiveNodeCount;
      // A node counts as illuminated when its fog state is anything other than "unexplored". Muted
      // nodes were already skipped.
      if (n.fogCell != "unexplored") ++map.illuminatedNodeCount;
      if (n.judgmentScore) ++map.calibratedNodeCount;
    }
  }

  std::optional<NextStepLead> lead(const std::vector<MapNode>& nodes) const {
    // Returns no lead only for a bundle without nodes. When every node is muted, the first node is
    // used.
    if (nodes.empty()) return std::nullopt;
    const MapNode* best = nullptr;
    for (const auto& n : nodes) {
      if (!n.isMuted && (best == nullptr || n.priorityScore > best->priorityScore)) best = &n;
    }
    if (best == nullptr) best = &nodes.front();
    NextStepLead lead;
    lead.nodeId = best->id;
    lead.nodeTitle = best->title;
    lead.pillarId = best->pillarId;
    const bool judged = best->judgmentScore.has_value();
    lead.reason = lead_reason(in_.locale, best->contrastBridge, judged);
    const MountedProgram* program = nullptr;
    // The first program that is neither already solid nor locked is preferred, then the first
    // mounted program.
    for (const auto& p : best->mountedPrograms) {
      if (!p.foundationAlreadySolid && p.unlockedByPrerequisite) {
        program = &p;
        break;
      }
    }
    if (program == nullptr && !best->mountedPrograms.empty()) program = &best->mountedPrograms.front();
    if (program != nullptr) {
      lead.primaryProgramSlug = program->programSlug;
      lead.primaryProgramTitle = program->title;
    }
    // An uncalibrated node always leads to calibration first. Otherwise the node's program is
    // opened, or daily practice is offered when the node has none.
    lead.primaryCtaKind = !judged ? "calibrate_60s" : program != nullptr ? "open_bootcamp" : "daily_micro_practice";
    lead.needsCalibrationFirst = !judged;
    return lead;
  }

  Json styles() const {
    Json out = Json::array();
    // Technical-craft tracks show no style dimensions.
    if (text_ref(in_.bundle.track(), "metaDomain") == "TECHNICAL_CRAFT") return out;
    std::vector<const Json*> dims;
    for (const auto& d : array_or_empty(in_.bundle.doc, "styleDimensions")) {
      if (d.is_object()) dims.push_back(&d);
    }
    // The sort is stable, so dimensions with equal `sortOrder` keep their order in the document.
    std::stable_sort(dims.begin(), dims.end(), [](const Json* a, const Json* b) {
      return integer_or(*a, "sortOrder", 0) < integer_or(*b, "sortOrder", 0);
    });
    for (const Json* d : dims) {
      const std::string id = string_or(*d, "id");
      const Json* text = content_record(*d, in_.locale);
      std::string title = content_text(text, "title");
      if (title.empty()) title = string_or(*d, "code");
      // The position is null when the style has no state or its slot yields no mean.
      auto position = learner::slot_mean(in_.track.styleStates.find(id));
      out.push_back(Json{{"id", id},
                         {"title", title},
                         {"leftPole", content_text(text, "leftPole")},
                         {"rightPole", content_text(text, "rightPole")},
                         {"description", content_text(text, "description")},
                         {"position", position ? Json(*position) : Json(nullptr)}});
    }
    return out;
  }

  Json beliefs(const std::vector<MapNode>& nodes) const {
    std::vector<const MapNode*> order;
    // Only unmuted nodes that have a belief reframe can enter, and at most three with the highest
    // priority are kept.
    for (const auto& n : nodes) {
      if (!n.isMuted && n.topBeliefReframe) order.push_back(&n);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const MapNode* a, const MapNode* b) { return a->priorityScore > b->priorityScore; });
    const bool technical = text_ref(in_.bundle.track(), "metaDomain") == "TECHNICAL_CRAFT";
    Json out = Json::array();
    for (std::size_t i = 0; i < order.size() && i < 3; ++i) {
      const MapNode& n = *order[i];
      out.push_back(Json{{"nodeId", n.id},
                         {"nodeTitle", n.title},
                         {"promptHint", n.topBeliefReframe->promptHint},
                         {"reframe", n.topBeliefReframe->reframe},
                         {"isTechnicalMisconception", technical}});
    }
    return out;
  }

  void unlocks(GrowthMap& map) const {
    // The style card unlocks as soon as any style has a position.
    for (const auto& s : map.styles) map.styleCardUnlocked = map.styleCardUnlocked || !s["position"].is_null();
    bool belief_evidence = false;
    for (const auto& [id, state] : in_.track.nodeStates) {
      // Belief evidence is any positive belief weight or belief-tag weight on any node state,
      // muted nodes included.
      if (state.belief.w > 0) belief_evidence = true;
      for (const auto& [tag, slot] : state.beliefTagStats) belief_evidence = belief_evidence || slot.w > 0;
    }
    bool strength = false;
    for (const auto& n : map.nodes) {
      strength = strength || (!n.isMuted && (n.contrastBridge == "strength_above_feel" || n.fogCell == "mastered"));
    }
    // The concerns card needs at least one illuminated node, plus either belief evidence with
    // belief insights to show or an unmuted node that is mastered or above its felt level.
    map.concernsCardUnlocked = map.illuminatedNodeCount > 0 &&
                               ((belief_evidence && !map.topBeliefInsights.empty()) || strength);
  }

  const GrowthMapInputs& in_;
};

}  // namespace

std::string contrast_bridge(std::optional<double> f, std::optional<double> j, bool established) {
  // Differences of two decimals ("0.71 − 0.55") must reach the 0.16 bound even
  // when binary floating point lands a hair below it.
  constexpr double kGap = 0.16 - 1e-9;
  if (!f && !j) return "unexplored";
  if (!j) return "uncalibrated";
  if (f && established && *f - *j >= kGap && *j < 0.68) return "high_leverage_gap";
  if (f && *j - *f >= kGap && *j >= 0.65) return "strength_above_feel";
  return "steady_alignment";
}

GrowthMap build_growth_map(const GrowthMapInputs& in) { return MapBuilder(in).build(); }

// A missing title falls back to the code, and a missing short title falls back to the title.
MapPillar pillar_texts(const Json& pillar_record, std::string_view locale) {
  MapPillar pillar;
  pillar.id = text_ref(pillar_record, "id");
  pillar.code = text_ref(pillar_record, "code");
  const Json* text = content_record(pillar_record, locale);
  pillar.title = content_text(text, "title");
  if (pillar.title.empty()) pillar.title = pillar.code;
  pillar.shortTitle = content_text(text, "shortTitle");
  if (pillar.shortTitle.empty()) pillar.shortTitle = pillar.title;
  pillar.summary = content_text(text, "summary");
  return pillar;
}

std::vector<MountedProgram> linked_programs(const TrackBundle& bundle, const Json& bootcamps, std::string_view locale,
                                            std::string_view node_id) {
  std::vector<MountedProgram> foundation, advanced;
  for (const auto& link : bundle.program_links()) {
    const Json& weights = link["nodeWeights"];
    // A link is mounted when the node is its primary node or appears among its node weights.
    if (text_ref(link, "primaryNodeId") != node_id && !weights.contains(node_id)) continue;
    MountedProgram p;
    p.programSlug = text_ref(link, "programSlug");
    p.tier = text_ref(link, "tier");
    const Json* camp = find_camp(bootcamps, p.programSlug);
    // The link's own duration is used first, then the camp's, then 0.
    p.durationDays = integer_or(link, "durationDays", camp != nullptr ? integer_or(*camp, "durationDays", 0) : 0);
    const Json* text = content_record(link, locale);
    // Camp texts are preferred over the link's localised texts, and an empty camp value falls back
    // to the link. A title still empty after that becomes the slug.
    auto camp_or_link = [&](const char* camp_key, const char* link_key) {
      std::string v = camp != nullptr ? string_or(*camp, camp_key) : std::string();
      return v.empty() ? content_text(text, link_key) : v;
    };
    p.title = camp_or_link("title", "title");
    if (p.title.empty()) p.title = p.programSlug;
    p.subtitle = camp_or_link("subtitle", "subtitle");
    p.deliverableName = camp_or_link("finalDeliverable", "deliverableName");
    long long weighted = 0;
    for (const auto& w : weights) {
      if (w.get<double>() > 0) ++weighted;
    }
    // A program counts as cross-node only when more than one node has a positive weight.
    p.isCrossNode = weighted > 1;
    (p.tier == "foundation" ? foundation : advanced).push_back(std::move(p));
  }
  // Foundation programs come first and the other tiers follow, each group in link order.
  for (auto& p : advanced) foundation.push_back(std::move(p));
  return foundation;
}

// Matches the builder's counts without building the map. A node counts as illuminated exactly when
// its confidence tier would not be "unexplored".
MapCounts map_counts(const TrackBundle& bundle, const TrackState& track, const PersonKernel* kernel, double now) {
  MapCounts c;
  for (const auto& node : bundle.nodes()) {
    const NodeReading r = read_node(track, text_ref(node, "id"), text_ref(node, "roleScope"), kernel, now);
    if (r.muted) continue;
    ++c.active;
    if (r.signalWeight > 0 || r.quizCount > 0) ++c.illuminated;
    if (r.judgment) ++c.calibrated;
  }
  return c;
}

}  // namespace studio::discover
