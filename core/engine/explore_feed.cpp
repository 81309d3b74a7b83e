/*
 * Chooses the cards of the current explore act from a track's bundle and learner state, then
 * renders them as JSON. compute_explore_feed decides between a five-card first act and a ten-card
 * standard act, filters the bundle's explore cards into a pool, lets FeedBuilder order that pool,
 * and drops the positions already answered in this act. FeedBuilder caches per-node facts (pillar,
 * role scope and node reading) so each node is read once per feed. When the act is already
 * complete, no cards are chosen and a mirror reveal counts lit and visible nodes instead.
 * feed_to_json adds each card's pillar art and duel flip.
 */
#include "engine/explore_feed.h"

#include "engine/learner_math.h"
#include "engine/localized_text.h"
#include "engine/node_signals.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace studio::discover {
namespace {

constexpr long long kFirstActSize = 5;
constexpr long long kStandardActSize = 10;

// The reference points into the record itself, so it stays valid as long as the bundle's JSON
// does.
const std::string& text_ref(const Json& record, const char* key) {
  return record[key].get_ref<const std::string&>();
}

// A pool card must have an explore modality, must not be retired or in the L0_audit tier, and must
// not be blocked for this track.
bool is_pool_card(const Json& card, const std::unordered_set<std::string_view>& blocked) {
  const std::string& tier = text_ref(card, "poolTier");
  return is_explore(parse_modality(text_ref(card, "modality"))) && tier != "retired" && tier != "L0_audit" &&
         blocked.count(text_ref(card, "id")) == 0;
}

// Node facts every card of a node repeats, read once per feed.
struct NodeFacts {
  std::string pillarId;
  std::string roleScope;  // "" for a card whose node is not in the bundle
  NodeReading reading;
};

class FeedBuilder {
 public:
  explicit FeedBuilder(const FeedInputs& in) : in_(in) {
    auto pillars = in.bundle.sorted_pillars();
    if (!pillars.empty()) first_pillar_ = text_ref(*pillars.front(), "id");
    pillar_count_ = pillars.size();
  }

  // Callers keep the returned reference while more nodes are added. This works because
  // unordered_map does not move its elements when it inserts or rehashes.
  const NodeFacts& facts(const std::string& node_id) {
    auto it = facts_.find(node_id);
    if (it != facts_.end()) return it->second;
    NodeFacts f;
    if (const Json* node = in_.bundle.node(node_id)) {
      f.pillarId = text_ref(*node, "pillarId");
      f.roleScope = text_ref(*node, "roleScope");
    }
    // A node missing from the bundle, or one without a pillar, is placed in the first sorted
    // pillar. Such a node gets an empty roleScope.
    if (f.pillarId.empty()) f.pillarId = first_pillar_;
    f.reading = read_node(in_.track, node_id, f.roleScope, in_.kernel, in_.now);
    return facts_.emplace(node_id, std::move(f)).first->second;
  }

  FeedCard feed_card(const Json* card) { return {card, facts(text_ref(*card, "nodeId")).pillarId}; }

  // Steps 1 (first act): five slots, binary cards around one duel in slot 3,
  // spreading nodes and pillars.
  std::vector<const Json*> first_act(const std::vector<const Json*>& pool) {
    std::vector<const Json*> binary, duel;
    for (const Json* c : pool) {
      const std::string& m = text_ref(*c, "modality");
      if (m == "binary_swipe") binary.push_back(c);
      if (m == "pairwise_duel") duel.push_back(c);
    }
    // Cards are ordered first by isFirstActEligible, then by whether the node's scope is
    // "universal" or "workplace", then by card id.
    auto rank = [&](const Json* c) {
      const bool eligible = (*c)["isFirstActEligible"].get<bool>();
      const std::string& scope = facts(text_ref(*c, "nodeId")).roleScope;
      const bool common = scope == "universal" || scope == "workplace";
      return std::make_pair(eligible ? 0 : 1, common ? 0 : 1);
    };
    auto order = [&](const Json* a, const Json* b) {
      auto ra = rank(a), rb = rank(b);
      if (ra != rb) return ra < rb;
      return text_ref(*a, "id") < text_ref(*b, "id");
    };
    std::stable_sort(binary.begin(), binary.end(), order);
    std::stable_sort(duel.begin(), duel.end(), order);

    std::vector<const Json*> picks;
    std::unordered_set<std::string> used_nodes, used_pillars;
    auto picked = [&](const Json* c) { return std::find(picks.begin(), picks.end(), c) != picks.end(); };
    // The search makes three passes. The first wants a fresh node in a fresh pillar, accepting any
    // pillar once every pillar has been used. The second wants only a fresh node, and the third
    // takes any card not yet picked. For example, with two pillars, after one card from each, only
    // node freshness matters.
    auto pick_from = [&](const std::vector<const Json*>& list) -> const Json* {
      const bool all_pillars_used = used_pillars.size() >= pillar_count_;
      for (const Json* c : list) {
        const std::string& node = text_ref(*c, "nodeId");
        if (picked(c) || used_nodes.count(node) != 0) continue;
        if (all_pillars_used || used_pillars.count(facts(node).pillarId) == 0) return c;
      }
      for (const Json* c : list) {
        if (!picked(c) && used_nodes.count(text_ref(*c, "nodeId")) == 0) return c;
      }
      for (const Json* c : list) {
        if (!picked(c)) return c;
      }
      return nullptr;
    };
    // Slot 3 prefers a duel and the others prefer binary cards. Slot 0 never falls back to a duel,
    // and a slot with no card is left out, so a small pool yields a shorter act.
    for (int slot = 0; slot < kFirstActSize; ++slot) {
      const Json* choice = nullptr;
      if (slot == 3) {
        choice = pick_from(duel);
        if (choice == nullptr) choice = pick_from(binary);
      } else {
        choice = pick_from(binary);
        if (choice == nullptr && slot >= 1) choice = pick_from(duel);
      }
      if (choice == nullptr) continue;
      picks.push_back(choice);
      const std::string& node = text_ref(*choice, "nodeId");
      used_nodes.insert(node);
      used_pillars.insert(facts(node).pillarId);
    }
    return picks;
  }

  // Here is an example. A signalWeight of 0 gives novelty 1. A feel of 0.3 with no exposure mean
  // gives need 0.2 × 0.7 = 0.14. With unit weights, utility is 0.62 + 0.38 × 0.14 ≈ 0.673. A feel
  // at or above 0.48, or no feel at all, gives need 0.1.
  double utility(const Json* card) {
    const NodeReading& r = facts(text_ref(*card, "nodeId")).reading;
    if (r.muted || r.roleWeight <= 0 || r.feedbackMultiplier <= 0) return 0;
    const double novelty = 1 / (1 + 0.65 * r.signalWeight);
    const double need = (r.feel && *r.feel < 0.48) ? (0.5 - *r.feel) * r.exposureMean.value_or(0.7) : 0.1;
    return r.roleWeight * r.feedbackMultiplier * (0.62 * novelty + 0.38 * need);
  }

  // Steps 5 to 7 (standard act): ten positions from utility-ordered lists of
  // each modality, duels at 1 and 6, sliders at 3 and 8.
  std::vector<const Json*> standard_act(const std::vector<const Json*>& pool) {
    std::vector<std::pair<double, const Json*>> scored;
    for (const Json* c : pool) {
      const double u = utility(c);
      // Cards with utility 0 (muted nodes, or a role or feedback weight of 0 or less) never enter
      // a standard act.
      if (u > 0) scored.emplace_back(u, c);
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first > b.first;
      return text_ref(*a.second, "id") < text_ref(*b.second, "id");
    });
    std::vector<const Json*> binary, duel, slider;
    for (const auto& [u, c] : scored) {
      const std::string& m = text_ref(*c, "modality");
      (m == "binary_swipe" ? binary : m == "pairwise_duel" ? duel : slider).push_back(c);
    }

    const TrackState& t = in_.track;
    // After a run of six or more fast same-side answers, position 0 and position actCompletedCount
    // must take a duel or slider if one exists. Position actCompletedCount is the next card
    // compute_explore_feed shows.
    const bool variety_break = t.fastSameSideRunLength >= 6 && (!duel.empty() || !slider.empty());
    auto forced = [&](long long position) {
      return variety_break && (position == 0 || position == t.actCompletedCount);
    };
    std::size_t bi = 0, di = 0, si = 0;
    auto next = [](const std::vector<const Json*>& list, std::size_t& i) -> const Json* {
      return i < list.size() ? list[i++] : nullptr;
    };
    std::vector<const Json*> positions;
    // Each list is consumed in order and at most once, so no card repeats. When the lists run out,
    // the act has fewer than ten positions.
    for (long long at = 0; at < kStandardActSize; ++at) {
      const Json* c = nullptr;
      if (at == 1 || at == 6 || forced(at)) c = next(duel, di);
      if (c == nullptr && (forced(at) || at == 3 || at == 8)) c = next(slider, si);
      if (c == nullptr) c = next(binary, bi);
      if (c == nullptr) c = next(duel, di);
      if (c == nullptr) c = next(slider, si);
      if (c != nullptr) positions.push_back(c);
    }
    return positions;
  }

  MirrorReveal mirror() {
    MirrorReveal m;
    m.actNumber = in_.track.currentActIndex + 1;
    for (const auto& node : in_.bundle.nodes()) {
      const NodeFacts& f = facts(text_ref(node, "id"));
      if (f.reading.roleWeight <= 0) continue;
      ++m.visibleNodeCount;
      const NodeState* s = f.reading.state;
      // A node is visible when its role weight is positive. It is lit when it also has a state
      // with signal weight, style weight or at least one quiz.
      if (s != nullptr && (f.reading.signalWeight > 0 || s->style.w > 0 || s->quizCount > 0)) ++m.litNodeCount;
    }
    return m;
  }

 private:
  const FeedInputs& in_;
  std::string first_pillar_;
  std::size_t pillar_count_ = 0;
  std::unordered_map<std::string, NodeFacts> facts_;
};

}  // namespace

ExploreFeed compute_explore_feed(const FeedInputs& in) {
  const TrackState& t = in.track;
  FeedBuilder builder(in);
  ExploreFeed feed;
  // The first act applies only at act index 0 with fewer than five valid swipes. Once five swipes
  // exist, even act 0 is a standard act.
  const bool first_act = t.currentActIndex == 0 && t.totalValidSwipes < kFirstActSize;
  feed.actKind = std::string(first_act ? kFirstAct : kStandardAct);
  feed.actTargetCount = first_act ? kFirstActSize : kStandardActSize;

  // A finished act returns no cards. A null kernel counts as unconfirmed, so the first act then
  // asks for the role capsule.
  if (t.actCompletedCount >= feed.actTargetCount) {
    const bool confirmed = in.kernel != nullptr && in.kernel->rolesConfirmed;
    feed.requiresRoleCapsule = first_act && !confirmed;
    feed.mirrorReveal = builder.mirror();
    return feed;
  }

  std::unordered_set<std::string_view> blocked(t.blockedCardIds.begin(), t.blockedCardIds.end());
  std::unordered_set<std::string_view> seen(t.seenCardIds.begin(), t.seenCardIds.end());
  std::vector<const Json*> pool, unseen;
  for (const auto& card : in.bundle.explore_cards()) {
    if (!is_pool_card(card, blocked)) continue;
    pool.push_back(&card);
    if (seen.count(text_ref(card, "id")) == 0) unseen.push_back(&card);
  }
  // Unseen cards are used only when there are enough of them to fill the act. Otherwise the whole
  // pool, seen cards included, is used.
  const auto& working = static_cast<long long>(unseen.size()) >= feed.actTargetCount ? unseen : pool;

  std::vector<const Json*> act = first_act ? builder.first_act(working) : builder.standard_act(working);
  // The first actCompletedCount positions of the rebuilt act are treated as answered and skipped.
  // The clamp keeps the skip within the act's size.
  const auto skip = static_cast<std::size_t>(std::clamp<long long>(t.actCompletedCount, 0, act.size()));
  for (std::size_t i = skip; i < act.size(); ++i) feed.cards.push_back(builder.feed_card(act[i]));
  return feed;
}

std::optional<std::string> card_art(std::string_view track_id, std::string_view pillar_code,
                                    std::string_view scenario, std::string_view prompt) {
  static constexpr std::array<std::string_view, 8> kPillars = {
      "expression", "listening", "request", "boundary", "disagreement", "cooperation", "value", "repair"};
  static constexpr std::array<std::string_view, 10> kWorkWords = {"职场", "工作", "汇报", "会议", "项目",
                                                                   "协作", "跨部门", "主管", "同事", "客户"};
  // Art exists only for the communication track and the eight listed pillar codes. Any other track
  // or code gives none.
  if (track_id != "communication") return std::nullopt;
  if (std::find(kPillars.begin(), kPillars.end(), pillar_code) == kPillars.end()) return std::nullopt;
  if (pillar_code == "boundary") {
    for (std::string_view word : kWorkWords) {
      // A boundary card whose scenario or prompt contains any entry of kWorkWords as a byte
      // substring uses the request art instead of its own.
      if (scenario.find(word) != std::string_view::npos || prompt.find(word) != std::string_view::npos) {
        return std::string("/discovery-art/discovery-request.jpg");
      }
    }
  }
  return "/discovery-art/discovery-" + std::string(pillar_code) + ".jpg";
}

Json feed_to_json(const ExploreFeed& feed, const FeedInputs& in) {
  Json cards = Json::array();
  const std::string& track_id = in.bundle.id();
  for (const FeedCard& fc : feed.cards) {
    const Json& card = *fc.card;
    Json out = Json::object();
    out["id"] = card["id"];
    out["nodeId"] = card["nodeId"];
    out["axisId"] = fc.axisId;
    out["modality"] = card["modality"];
    out["signalType"] = card["signalType"];
    if (text_ref(card, "modality") == "pairwise_duel") {
      // duelFlipped is set only for duels and depends on both the actor and the card id.
      out["duelFlipped"] = learner::duel_flipped(in.actor, text_ref(card, "id"));
    }
    std::string pillar_code;
    for (const auto& p : in.bundle.pillars()) {
      // The pillar code comes from the pillar whose id matches the card's axisId. If no pillar
      // matches, the code stays empty and card_art returns none.
      if (text_ref(p, "id") == fc.axisId) pillar_code = text_ref(p, "code");
    }
    const Json* text = localized_text(card["i18n"], in.locale, in.bundle.default_locale());
    auto line = [&](const char* key) {
      const Json* v = text != nullptr ? member(*text, key) : nullptr;
      // A missing localized text, or a non-text line, gives an empty view and so no work-word
      // match.
      return is_text(v) ? std::string_view(v->get_ref<const std::string&>()) : std::string_view();
    };
    auto art = card_art(track_id, pillar_code, line("scenarioLine"), line("promptLine"));
    out["art"] = art ? Json(*art) : Json(nullptr);
    cards.push_back(std::move(out));
  }
  Json out = Json::object();
  out["actKind"] = feed.actKind;
  out["actTargetCount"] = feed.actTargetCount;
  out["cards"] = std::move(cards);
  out["requiresRoleCapsule"] = feed.requiresRoleCapsule;
  // mirrorReveal is always present in the output: as an object when the act is complete and as
  // null otherwise.
  if (feed.mirrorReveal) {
    out["mirrorReveal"] = Json{{"actNumber", feed.mirrorReveal->actNumber},
                               {"litNodeCount", feed.mirrorReveal->litNodeCount},
                               {"visibleNodeCount", feed.mirrorReveal->visibleNodeCount}};
  } else {
    out["mirrorReveal"] = nullptr;
  }
  return out;
}

}  // namespace studio::discover
