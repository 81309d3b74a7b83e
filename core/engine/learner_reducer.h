// The evidence reducer: applies evidence events to a track state, keeps the
// ledger, replays it when an event arrives out of order, and undoes cards.
//
// Functions work in place so that the cost of one event does not depend on
// the length of the ledger (the studio keeps the state in memory between
// actions); the dispatcher wraps them as pure JSON-in/JSON-out functions.
#pragma once

#include "engine/learner_catalog.h"
#include "engine/learner_records.h"

#include <string>
#include <vector>

namespace studio::learner {

TrackState fresh_track_state(std::string_view track_id);

// Deduplicates by trimmed `operationId`, orders by time then id, and applies
// the new events (or rebuilds from the whole ledger when one is older than
// `maxEventAtMs`). `now` dates events whose `createdAt` cannot be read.
void ingest_events(const LearnerCatalog& catalog, TrackState& track, std::vector<Json> events, double now);

// Applies one event's rule, without touching the ledger.
void apply_event(const LearnerCatalog& catalog, TrackState& track, const Json& event,
                 const std::string& operation_id, double now);

struct UndoResult {
  bool restored = false;
  std::string undoneCardId;
  std::string undoneNodeId;
};
UndoResult undo_last_card(TrackState& track, double now, bool prune_ledger);

// Takes a card's contribution back out of the state: the card leaves the
// contributions, the seen cards and the undo stack; a non-zero contribution is
// removed from its node, belief-tag and style slots. Optionally the act count
// drops by one and the card's operation leaves the ledger.
void remove_card_contribution(TrackState& track, std::string_view card_id, double now,
                              bool decrement_act_count, bool prune_ledger);

// The belief tag with the highest mean of at least 0.5 (first on ties).
std::optional<std::string> dominant_belief_tag(const NodeState& node);
bool node_is_empty(const NodeState& node);

// A snapshot record of every node state of the track.
Json track_snapshot(const TrackState& track, std::string id, std::string label, std::string kind,
                    std::optional<std::string> camp_id, std::string created_at);

}  // namespace studio::learner
