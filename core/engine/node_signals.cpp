/*
 * Reads one node of a track: the role weight and feedback multiplier always, and the slot means,
 * signal weight, quiz count and judgment only when the track holds state for a non-empty id. The
 * muted flag combines all of these.
 */
#include "engine/node_signals.h"

#include "engine/learner_math.h"

namespace studio::discover {

NodeReading read_node(const TrackState& track, std::string_view node_id, std::string_view role_scope,
                      const PersonKernel* kernel, double now) {
  NodeReading r;
  r.roleWeight = learner::role_weight(role_scope, kernel);
  r.state = node_id.empty() ? nullptr : track.nodeStates.find(node_id);
  const NodeState* s = r.state;
  r.feedbackMultiplier = learner::feedback_multiplier(s != nullptr ? &s->negativeFeedback : nullptr, now);
  if (s != nullptr) {
    r.exposureMean = learner::slot_mean(&s->exposure);
    r.feel = learner::slot_mean(&s->confidence);
    r.desireMean = learner::slot_mean(&s->desire);
    r.signalWeight = s->exposure.w + s->confidence.w + s->desire.w + s->belief.w;
    r.quizCount = s->quizCount;
    if (s->quizCount > 0) r.judgment = s->judgmentScore;
  }
  const bool manual_muted = s != nullptr && s->manualMuted;
  const bool manual_unmuted = s != nullptr && s->manualUnmuted.value_or(false);
  // The exposure rule applies only when an exposure mean exists: a mean of 0.22 or less mutes
  // unless manualUnmuted is true, and manualUnmuted never overrides the other three causes.
  r.muted = manual_muted || r.roleWeight <= 0 || r.feedbackMultiplier <= 0 ||
            (r.exposureMean && *r.exposureMean <= 0.22 && !manual_unmuted);
  return r;
}

}  // namespace studio::discover
