/*
 * Builds the learner's daily plan: a primary practice slot from the primary track, a retention
 * review slot from any admitted track, pre-battle cards, a post-battle prompt and a peer rewrite
 * card. PlanBuilder first resolves the admitted bundles and the primary bundle. It then chooses
 * the primary slot, and the retention slot skips the node the primary slot took, while the peer
 * card reuses that node. Node scores combine the learner's signal means with defaults for missing
 * signals, and localized copy comes from plan_copy for the requested locale.
 */
#include "engine/daily_plan.h"

#include "engine/growth_copy.h"
#include "engine/iso_time.h"
#include "engine/learner_math.h"
#include "engine/localized_text.h"
#include "engine/track_view.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace studio::growth {
namespace {

// --- primary slot weights ----------------------------------------------------------
constexpr double kStrictMinExposure = 0.25;   // rarely met nodes wait for the relaxed pass
// Desire and confidence are used at these values when the node has no state or the slot has no
// mean.
constexpr double kDefaultDesire = 0.55;
constexpr double kDefaultConfidence = 0.45;
// Exposure when none is recorded: the strict pass uses 0.55, and the relaxed pass uses 0.35 but
// never less than kRelaxedMinExposure.
constexpr double kStrictDefaultExposure = 0.55;
constexpr double kRelaxedDefaultExposure = 0.35;
constexpr double kRelaxedMinExposure = 0.2;
constexpr double kActionEvidenceDamping = 0.35;  // each piece of practice evidence cools a node
constexpr double kMasteredDamping = 0.35;        // judged ≥ 0.8 and practised

// --- retention slot ------------------------------------------------------------------
constexpr double kNotYetDue = 0.93;         // retrievability above this is not due
// Retention weighting: exposure defaults to 0.6, and a Gaussian bump centred on kRetentionPeak
// with spread kRetentionSpread favours reviews near that retrievability.
constexpr double kRetentionDefaultExposure = 0.6;
constexpr double kRetentionPeak = 0.86;     // the review is most useful around this retrievability
constexpr double kRetentionSpread = 0.08;

struct Route {
  const char* kind;
  double value;
};

// Lets string_or read from a possibly missing localized record by substituting an empty object.
const Json& text_rec(const Json* rec) {
  static const Json none = Json::object();
  return rec != nullptr ? *rec : none;
}

std::optional<double> mean_of(const SignalSlot& s) { return learner::slot_mean(&s); }

struct NodeView {
  const Json* node = nullptr;
  const NodeState* state = nullptr;  // null when the learner never touched it
};

// Without a person kernel, or for universal nodes, nothing is muted by role. Otherwise a node is
// muted when its roleScope is in the kernel's mutedRoles.
bool role_muted(const Json& node, const std::optional<PersonKernel>& kernel) {
  if (!kernel) return false;
  const std::string& scope = node["roleScope"].get_ref<const std::string&>();
  if (scope == "universal") return false;
  return std::find(kernel->mutedRoles.begin(), kernel->mutedRoles.end(), scope) != kernel->mutedRoles.end();
}

Route route_of(const NodeState* n, bool camp_node) {
  if (camp_node) return {"camp_lesson_attempt", 1.35};
  if (n == nullptr) return {"spaced_variant_retrieval", 0.35};
  const double c = mean_of(n->confidence).value_or(kDefaultConfidence);
  const std::optional<double> b = mean_of(n->belief);
  // A judgment score counts only after at least one quiz.
  const std::optional<double> j = n->quizCount > 0 ? n->judgmentScore : std::nullopt;
  if (j && *j >= 0.75 && c <= 0.45) return {"if_then_experiment", 0.95};
  if (b && *b >= 0.65) return {"if_then_experiment", 0.85};
  for (const auto& [tag, count] : n->trapTagCounts) {
    if (count > 0) return {"contrastive_critique", 0.9};
  }
  if (j && c - *j >= 0.2) return {"contrastive_critique", 1};
  return {"spaced_variant_retrieval", 0.35};
}

double primary_score(const NodeState* n, const Route& route, bool strict) {
  const std::optional<double> x = n != nullptr ? mean_of(n->exposure) : std::nullopt;
  const double d = n != nullptr ? mean_of(n->desire).value_or(kDefaultDesire) : kDefaultDesire;
  const double c = n != nullptr ? mean_of(n->confidence).value_or(kDefaultConfidence) : kDefaultConfidence;
  const std::optional<double> j = n != nullptr && n->quizCount > 0 ? n->judgmentScore : std::nullopt;
  const double actions = n != nullptr ? static_cast<double>(n->actionEvidenceCount) : 0;
  const double exposure = strict ? x.value_or(kStrictDefaultExposure)
                                 : std::max(kRelaxedMinExposure, x.value_or(kRelaxedDefaultExposure));
  const double mastered = (j && *j >= 0.8 && actions >= 1) ? kMasteredDamping : 1;
  // Example for the strict pass with no state and route value 0.35: 0.55 × (0.4×0.55 + 0.35×0.55 +
  // 0.25×0.35) = 0.55 × 0.5 = 0.275. Each piece of action evidence divides by (1 + 0.35·count),
  // and mastery multiplies by 0.35.
  return exposure * (0.4 * d + 0.35 * (1 - c) + 0.25 * route.value) / (1 + kActionEvidenceDamping * actions) *
         mastered;
}

struct Pick {
  const Json* node = nullptr;
  Route route{"spaced_variant_retrieval", 0.35};
};

class PlanBuilder {
 public:
  // in_ is held by reference, so the input must outlive the builder; bundles are chosen once,
  // here.
  explicit PlanBuilder(const DailyPlanInput& in) : in_(in), copy_(plan_copy(in.locale)) { choose_bundles(); }

  Json build() {
    Json plan = Json::object();
    plan["generatedAt"] = format_iso_ms(in_.now);
    plan["globalBudgetMinutesCap"] = kBudgetMinutesCap;
    Json primary = primary_slot();
    Json retention = retention_slot(primary);
    double minutes = 0;
    if (!primary.is_null()) minutes += kPrimaryMinutes;
    if (!retention.is_null()) minutes += kRetentionMinutes;
    plan["totalEstimatedMinutes"] = std::min(kBudgetMinutesCap, minutes);
    plan["primarySlot"] = primary;
    plan["retentionSlot"] = std::move(retention);
    plan["preBattleCards"] = pre_battle_cards();
    plan["postBattlePrompt"] = Json{{"headline", string_or(copy_, "postBattleHeadline")},
                                    {"quickOptions", array_or_empty(copy_, "postBattleQuickOptions")}};
    plan["peerRewriteTeaCard"] = peer_card(primary);
    return plan;
  }

 private:
  void choose_bundles() {
    if (in_.registry == nullptr) return;
    BrandScope scope = resolve_brand_scope(in_.primaryTrackId, in_.trackIds, *in_.registry);
    for (const auto& id : scope.admitted_track_ids) {
      if (const TrackBundle* b = in_.registry->find(id)) in_scope_.push_back(b);
    }
    for (const TrackBundle* b : in_scope_) {
      if (b->id() == in_.primaryTrackId) primary_ = b;
    }
    // The primary bundle is the admitted one with the primary track id, else the first admitted
    // bundle, else the registry's entry for that id even when it is not admitted. It stays null
    // without a registry or any match.
    if (primary_ == nullptr && !in_scope_.empty()) primary_ = in_scope_.front();
    if (primary_ == nullptr) primary_ = in_.registry->find(in_.primaryTrackId);
  }

  const NodeState* state_of(const TrackBundle& bundle, const std::string& node_id) const {
    // Null when there are no track states or the learner has no record for this node.
    if (in_.trackStates == nullptr) return nullptr;
    const TrackState* track = in_.trackStates->find(bundle.id());
    return track != nullptr ? track->nodeStates.find(node_id) : nullptr;
  }

  std::string node_title(const TrackBundle& bundle, const std::string& node_id) const {
    return node_copy(bundle, node_id, in_.locale)["title"].get<std::string>();
  }

  std::string track_title(const TrackBundle& bundle) const {
    const Json* text = localized_text(bundle.track()["i18n"], in_.locale, bundle.default_locale());
    std::string title = string_or(text_rec(text), "title");
    return title.empty() ? bundle.id() : title;
  }

  std::unordered_set<std::string> camp_nodes() const {
    std::unordered_set<std::string> out;
    // Only links of enrolled camps count; each contributes its primary node and every node named
    // in its weights.
    for (const auto& link : primary_->program_links()) {
      const std::string& slug = link["programSlug"].get_ref<const std::string&>();
      if (std::find(in_.enrolledCampIds.begin(), in_.enrolledCampIds.end(), slug) == in_.enrolledCampIds.end()) {
        continue;
      }
      out.insert(link["primaryNodeId"].get<std::string>());
      const Json& weights = link["nodeWeights"];
      for (auto it = weights.begin(); it != weights.end(); ++it) out.insert(it.key());
    }
    return out;
  }

  std::optional<Pick> best_node(bool strict, const std::unordered_set<std::string>& camp) const {
    std::optional<Pick> best;
    double best_score = 0;
    for (const auto& node : primary_->nodes()) {
      if (role_muted(node, in_.kernel)) continue;
      const std::string& id = node["id"].get_ref<const std::string&>();
      const NodeState* n = state_of(*primary_, id);
      // The strict pass skips nodes the learner muted and nodes seen too little, below
      // kStrictMinExposure, unless they were manually unmuted. Nodes with no state always pass.
      if (strict && n != nullptr) {
        const std::optional<double> x = mean_of(n->exposure);
        const bool kept_open = n->manualUnmuted.value_or(false);
        if (n->manualMuted || (x && *x < kStrictMinExposure && !kept_open)) continue;
      }
      const Route route = route_of(n, camp.count(id) != 0);
      const double score = primary_score(n, route, strict);
      // The first candidate is taken even with score 0, and later nodes replace it only with a
      // strictly higher score, so ties keep the earlier node.
      if (!best || score > best_score) {
        best = Pick{&node, route};
        best_score = score;
      }
    }
    return best;
  }

  std::string coaching_anchor(const TrackBundle& bundle, const std::string& node_id, const char* fallback_key) const {
    const Json tip = node_copy(bundle, node_id, in_.locale)["coachingTip"];
    return tip.is_string() ? tip.get<std::string>() : string_or(copy_, fallback_key);
  }

  Json primary_slot() const {
    if (primary_ == nullptr || primary_->nodes().empty()) return nullptr;
    const auto camp = camp_nodes();
    // The relaxed pass runs only when the strict pass finds nothing, e.g. when every node is muted
    // or rarely met. The final fallback, the bundle's first node, is reached only when every node
    // is role-muted.
    std::optional<Pick> pick = best_node(true, camp);
    if (!pick) pick = best_node(false, camp);
    if (!pick) pick = Pick{&primary_->nodes().front(), {"spaced_variant_retrieval", 0.35}};

    const std::string node_id = (*pick->node)["id"].get<std::string>();
    const std::string title = node_title(*primary_, node_id);
    const std::string kind = pick->route.kind;
    const Json& titles = object_or_empty(copy_, "primaryTitle");
    const Json& prompts = object_or_empty(copy_, "primaryPrompt");
    // Title copy is looked up by route kind and falls back to the default template. Prompt copy
    // uses the route kind only for if_then_experiment and the default template otherwise.
    const std::string title_template = string_or(titles, kind, string_or(titles, "default"));
    const std::string prompt_template =
        string_or(prompts, kind == "if_then_experiment" ? kind : "default", string_or(prompts, "default"));
    return Json{{"slotKind", "primary"},
                {"trackId", primary_->id()},
                {"trackTitle", track_title(*primary_)},
                {"nodeId", node_id},
                {"nodeTitle", title},
                {"routeKind", kind},
                {"estimatedMinutes", kPrimaryMinutes},
                {"title", fill(title_template, {{"node", title}})},
                {"prompt", fill(prompt_template, {{"node", title}})},
                {"coachingAnchor", coaching_anchor(*primary_, node_id, "primaryDefaultAnchor")},
                {"dueMilestone", nullptr}};
  }

  // Picks a due milestone label from the span since the last intervention or anchor review, taking
  // the longer of that span and t, the days since the last review. Nodes with stability up to 6
  // reviewed under 10 days ago get none. Example: with stability above 6, an anchor 30 days ago
  // gives D35; without an anchor, stability 20 and t 20 also give D35.
  static const char* milestone(const NodeState& n, double t, double now) {
    const std::optional<double> anchor = n.lastInterventionAt ? n.lastInterventionAt : n.fsrs.anchorReviewAt;
    double span = t;
    // An anchor in the future is ignored, and the span stays t.
    if (anchor && *anchor <= now) span = std::max(t, (now - *anchor) / learner::kDayMs);
    const double s = n.fsrs.s;
    if (s <= 6 && t < 10) return nullptr;
    if (span >= 60 || (!anchor && s >= 42 && t >= 35)) return "D78";
    if (span >= 28 || (!anchor && s >= 18 && t >= 18)) return "D35";
    if (span >= 12) return "D14";
    return nullptr;
  }

  Json retention_slot(const Json& primary) const {
    const std::string skip_track = primary.is_object() ? string_or(primary, "trackId") : "";
    const std::string skip_node = primary.is_object() ? string_or(primary, "nodeId") : "";
    const TrackBundle* best_bundle = nullptr;
    const NodeState* best = nullptr;
    double best_score = 0;
    double best_t = 0;
    for (const TrackBundle* bundle : in_scope_) {
      for (const auto& node : bundle->nodes()) {
        const std::string& id = node["id"].get_ref<const std::string&>();
        if ((bundle->id() == skip_track && id == skip_node) || role_muted(node, in_.kernel)) continue;
        const NodeState* n = state_of(*bundle, id);
        // Only nodes with positive stability and a last review time are candidates.
        if (n == nullptr || !(n->fsrs.s > 0) || !n->fsrs.lastReviewAt) continue;
        const double t = std::max(0.0, (in_.now - *n->fsrs.lastReviewAt) / learner::kDayMs);
        const double r = learner::retrievability(t, n->fsrs.s);
        if (r > kNotYetDue) continue;
        const double spread = 2 * kRetentionSpread * kRetentionSpread;
        // The score grows with exposure and forgetting (1 − r) and peaks near r = 0.86; e.g. r
        // 0.86 with exposure 0.6 gives 0.6 × 0.14 × 1.35 ≈ 0.113.
        const double score = mean_of(n->exposure).value_or(kRetentionDefaultExposure) * (1 - r) *
                             (0.35 + std::exp(-(r - kRetentionPeak) * (r - kRetentionPeak) / spread));
        if (best == nullptr || score > best_score) {
          best_bundle = bundle;
          best = n;
          best_score = score;
          best_t = t;
        }
      }
    }
    if (best == nullptr) return nullptr;

    const std::string title = node_title(*best_bundle, best->nodeId);
    const char* due = milestone(*best, best_t, in_.now);
    const Json& titles = object_or_empty(copy_, "retentionTitle");
    // Days are rounded and shown as at least 1, so a review earlier today reads 1 day.
    const std::string days = std::to_string(std::max(1LL, saturated_integer(std::round(best_t))));
    return Json{{"slotKind", "retention"},
                {"trackId", best_bundle->id()},
                {"trackTitle", track_title(*best_bundle)},
                {"nodeId", best->nodeId},
                {"nodeTitle", title},
                {"routeKind", "fsrs_transfer_check"},
                {"estimatedMinutes", kRetentionMinutes},
                {"title", due != nullptr ? fill(string_or(titles, "milestone"), {{"milestone", due}, {"node", title}})
                                         : fill(string_or(titles, "default"), {{"node", title}})},
                {"prompt", fill(string_or(copy_, "retentionPrompt"), {{"days", days}})},
                {"coachingAnchor", coaching_anchor(*best_bundle, best->nodeId, "retentionDefaultAnchor")},
                {"dueMilestone", due != nullptr ? Json(due) : Json(nullptr)}};
  }

  Json pre_battle_cards() const {
    Json out = Json::array();
    if (primary_ == nullptr) return out;
    const Json& nodes = primary_->nodes();
    // Cards cover at most the first four nodes of the primary bundle in bundle order, ignoring
    // role muting.
    for (std::size_t i = 0; i < nodes.size() && i < 4; ++i) {
      const std::string id = nodes[i]["id"].get<std::string>();
      Json copy = node_copy(*primary_, id, in_.locale);
      Json checklist = copy["preBattleChecklist"];
      // An empty node checklist falls back to the plan copy's list.
      if (checklist.empty()) checklist = array_or_empty(copy_, "fallbackChecklist");
      out.push_back(Json{{"nodeId", id},
                         {"nodeTitle", copy["title"]},
                         {"checklist", std::move(checklist)},
                         {"trapReminder", copy["coachingTip"]}});
    }
    return out;
  }

  Json peer_card(const Json& primary) const {
    // No primary slot means no peer card.
    if (!primary.is_object()) return nullptr;
    const Json& tea = object_or_empty(copy_, "peerTeaCard");
    return Json{{"nodeId", primary["nodeId"]},
                {"nodeTitle", primary["nodeTitle"]},
                {"styleTag", string_or(tea, "styleTag")},
                {"draftBefore", string_or(tea, "draftBefore")},
                {"revisedAfter", string_or(tea, "revisedAfter")},
                {"keyShift", string_or(tea, "keyShift")}};
  }

  const DailyPlanInput& in_;
  const Json& copy_;
  std::vector<const TrackBundle*> in_scope_;
  const TrackBundle* primary_ = nullptr;
};

}  // namespace

Json build_daily_plan(const DailyPlanInput& in) { return PlanBuilder(in).build(); }

}  // namespace studio::growth
