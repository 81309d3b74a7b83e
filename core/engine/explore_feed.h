// The explore feed: which scenario cards the current act serves, in order.
//
// The first act onboards a new learner with five hand-picked cards; later acts
// hold ten cards ranked by a utility that favours untouched nodes and felt
// weaknesses while keeping the three answer modalities mixed. The feed is a
// pure function of the bundle, the track state and the person kernel: the same
// state always yields the same cards.
#pragma once

#include "api/json.h"
#include "engine/learner_records.h"
#include "engine/track_bundle.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studio::discover {

inline constexpr std::string_view kFirstAct = "first_act_5";
inline constexpr std::string_view kStandardAct = "standard_10";

struct FeedInputs {
  const TrackBundle& bundle;
  const TrackState& track;
  const PersonKernel* kernel;  // null when the vault has none
  std::string locale;
  // "user:<accountId>" or "guest:<anonymous session id>": decides which duel
  // option is shown on top.
  std::string actor;
  double now = 0;
};

// The act-complete record shown once the act count reaches its target.
struct MirrorReveal {
  long long actNumber = 1;
  // Role-visible nodes (role weight > 0) holding any signal or quiz answer,
  // and all role-visible nodes.
  long long litNodeCount = 0;
  long long visibleNodeCount = 0;
};

struct FeedCard {
  const Json* card = nullptr;  // the bundle's card record
  std::string axisId;          // the node's pillar, else the first pillar
};

struct ExploreFeed {
  std::string actKind;
  long long actTargetCount = 10;
  std::vector<FeedCard> cards;
  bool requiresRoleCapsule = false;
  std::optional<MirrorReveal> mirrorReveal;
};

ExploreFeed compute_explore_feed(const FeedInputs& in);

// {actKind, actTargetCount, cards: [{id, nodeId, axisId, modality, signalType,
// duelFlipped?, art}], requiresRoleCapsule, mirrorReveal}
Json feed_to_json(const ExploreFeed& feed, const FeedInputs& in);

// The header picture of a card: "/discovery-art/discovery-<pillar>.jpg" on the
// communication track (work-themed boundary cards use the request picture),
// null on other tracks.
std::optional<std::string> card_art(std::string_view track_id, std::string_view pillar_code,
                                    std::string_view scenario, std::string_view prompt);

}  // namespace studio::discover
