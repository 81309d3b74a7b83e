// What the explore feed, the checks and the growth map read about one node of
// the learner's track state: slot means, the felt-signal weight, the role and
// feedback factors and whether the topic is muted.
#pragma once

#include "api/json.h"
#include "engine/learner_records.h"

#include <optional>
#include <string_view>

namespace studio::discover {

struct NodeReading {
  const NodeState* state = nullptr;  // null for an untouched node
  double roleWeight = 1;
  double feedbackMultiplier = 1;
  std::optional<double> exposureMean;
  std::optional<double> feel;  // confidence mean
  std::optional<double> desireMean;
  // Weights of the exposure, confidence, desire and belief slots together.
  double signalWeight = 0;
  long long quizCount = 0;
  std::optional<double> judgment;  // judgmentScore while quizCount > 0
  bool muted = false;
};

// `role_scope` is the node's roleScope ("" for a card without a node, which
// counts as universal).
NodeReading read_node(const TrackState& track, std::string_view node_id, std::string_view role_scope,
                      const PersonKernel* kernel, double now);

}  // namespace studio::discover
