// Records of the learner model: signal slots, node and track states, card
// contributions, undo entries, the evidence ledger and the person kernel.
//
// Field names are those of the learner vault. Reading is forgiving: a missing
// or wrong-typed field takes its default, unknown fields are kept in `extra`
// and written back, so a stored document round-trips.
#pragma once

#include "api/clamp_and_trim.h"
#include "api/json.h"
#include "engine/learner_kinds.h"
#include "engine/ordered_map.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace studio {

struct SignalSlot {
  double s = 0;
  double w = 0;
  double updatedAt = 0;
  bool operator==(const SignalSlot&) const = default;
};

struct FsrsState {
  double d = 5;
  double s = 0;
  std::optional<double> lastReviewAt;
  std::optional<double> anchorReviewAt;
  bool operator==(const FsrsState&) const = default;
};

struct NegativeFeedbackState {
  std::string status = "normal";
  long long showLessCount = 0;
  double lastTriggeredAt = 0;
  bool operator==(const NegativeFeedbackState&) const = default;
};

struct Surprise {
  double w = 1;
  double delta = 0;
  double e = 0;
  bool operator==(const Surprise&) const = default;
};

struct NodeState {
  std::string nodeId;
  SignalSlot exposure, confidence, desire, belief, style;
  std::optional<std::string> activeBeliefTag;
  OrderedMap<SignalSlot> beliefTagStats;
  double mu = 0;
  double phi = 1.5;
  double sigma = 0.16;
  long long quizCount = 0;
  std::optional<double> judgmentScore;
  std::optional<double> baselineJudgmentScore;
  std::optional<double> performanceScore;
  long long actionEvidenceCount = 0;
  long long realityWinsCount = 0;
  OrderedMap<long long> trapTagCounts;
  OrderedMap<long long> omissionTagCounts;
  std::vector<Surprise> recentSurprises;
  FsrsState fsrs;
  NegativeFeedbackState negativeFeedback;
  bool manualMuted = false;
  std::optional<bool> manualUnmuted;
  std::optional<double> lastRecalibratedAt;
  std::optional<double> lastInterventionAt;
  bool campWantedVoted = false;
  Json extra = Json::object();
  bool operator==(const NodeState&) const = default;

  SignalSlot& slot(SlotKind kind);
  const SignalSlot& slot(SlotKind kind) const;
  // The slot a signal type feeds; none for an unknown type.
  SignalSlot* slot(const SignalType& type);
};

struct BeliefObservation {
  std::string tag;
  double value = 0;
  bool operator==(const BeliefObservation&) const = default;
};

struct CardContribution {
  std::string operationId;
  std::string cardId;
  std::string nodeId;
  SignalType signalType;
  std::optional<std::string> styleDimensionId;
  double canonicalValue = 0;
  double appliedNodeWeight = 0;
  double appliedStyleWeight = 0;
  double appliedBeliefWeight = 0;
  double appliedAtMs = 0;
  std::optional<BeliefObservation> beliefObs;
  bool wasZeroWeight = false;
  bool operator==(const CardContribution&) const = default;
};

struct UndoEntry {
  std::string operationId;
  std::string cardId;
  std::string nodeId;
  std::optional<std::string> styleDimensionId;
  std::optional<NodeState> prevNodeState;
  std::optional<SignalSlot> prevStyleSlot;
  std::optional<std::string> prevLastBinarySide;
  long long prevSameSideRunLength = 0;
  long long prevFastSameSideRunLength = 0;
  std::optional<std::string> prevLastDuelSlot;
  long long prevDuelSameSlotRunLength = 0;
  bool wasZeroWeight = false;
  double createdAtMs = 0;
  bool operator==(const UndoEntry&) const = default;
};

// One applied evidence event, kept as its compact JSON text (a long ledger is
// most of a vault: text is a fraction of a parsed tree's memory and is written
// back as is), with the two values the ledger orders and deduplicates by.
struct LedgerEvent {
  std::string text;
  std::string operationId;  // trimmed
  double atMs = 0;
  static LedgerEvent from_json(const Json& event, std::string operation_id, double at_ms);
  Json json() const;  // parsed on demand: replays and JSON views
  bool operator==(const LedgerEvent& o) const = default;
};

// The applied events plus `dedupOperationIds`, with a hashed index so that
// de-duplication never scans the ledger.
class EvidenceLedger {
 public:
  const std::vector<LedgerEvent>& events() const { return events_; }
  const std::vector<std::string>& dedup_ids() const { return dedup_; }
  bool seen(const std::string& operation_id) const { return dedup_index_.count(operation_id) > 0; }
  // True while events are in non-decreasing time order (the usual case).
  bool time_ordered() const { return ordered_; }

  void append(LedgerEvent e);
  void add_dedup_id(const std::string& id);
  // Drops the event and the dedup id of an operation, searching from the end.
  void remove_operation(const std::string& operation_id);
  // Latest event time, 0 when empty.
  double latest_time() const;
  void clear();
  std::vector<LedgerEvent> take_events();

  bool operator==(const EvidenceLedger& o) const {
    return events_ == o.events_ && dedup_ == o.dedup_;
  }

 private:
  std::vector<LedgerEvent> events_;
  std::vector<std::string> dedup_;
  std::unordered_set<std::string> dedup_index_;
  bool ordered_ = true;
};

struct TrackState {
  std::string trackId;
  OrderedMap<NodeState> nodeStates;
  OrderedMap<SignalSlot> styleStates;
  OrderedMap<CardContribution> activeCardContributions;
  std::vector<std::string> seenCardIds;
  std::vector<std::string> blockedCardIds;
  OrderedMap<double> dislikedProgramUntil;
  std::vector<std::string> answeredQuestionIds;
  long long totalValidSwipes = 0;
  long long currentActIndex = 0;
  long long actCompletedCount = 0;
  std::optional<std::string> lastBinarySide;
  long long sameSideRunLength = 0;
  long long fastSameSideRunLength = 0;
  std::optional<std::string> lastDuelSlot;
  long long duelSameSlotRunLength = 0;
  std::vector<UndoEntry> undoStack;
  std::vector<Json> snapshots;
  EvidenceLedger ledger;  // `eventLedger` + `dedupOperationIds`
  double maxEventAtMs = 0;
  Json extra = Json::object();
  bool operator==(const TrackState&) const = default;

  // The node's state, created with the defaults on first need.
  NodeState& node(std::string_view node_id);
};

struct PersonKernel {
  std::vector<std::string> activeRoles{"workplace"};
  std::vector<std::string> mutedRoles;
  std::string primaryFocusTrackId;
  bool rolesConfirmed = false;
  OrderedMap<double> workBusinessStylePriors;
  Json extra = Json::object();
};

// JSON number as the UI writes it: integral values without a fraction.
Json js_number(double v);
std::optional<double> optional_number(const Json& obj, std::string_view key);

// Each record's JSON pair: `to_json` writes the vault's form, `*_from_json`
// reads it forgivingly (see the top of this file).
Json to_json(const SignalSlot& slot);
SignalSlot slot_from_json(const Json& j);
Json to_json(const FsrsState& fsrs);
FsrsState fsrs_from_json(const Json& j);
Json to_json(const NegativeFeedbackState& feedback);
NegativeFeedbackState negative_feedback_from_json(const Json& j);
Json to_json(const Surprise& surprise);
Surprise surprise_from_json(const Json& j);
Json to_json(const BeliefObservation& observation);
// None without a text `tag`.
std::optional<BeliefObservation> belief_observation_from_json(const Json& j);
Json to_json(const NodeState& node);
NodeState node_from_json(const Json& j, std::string_view node_id);
Json to_json(const CardContribution& c);
CardContribution contribution_from_json(const Json& j);
Json to_json(const UndoEntry& e);
UndoEntry undo_entry_from_json(const Json& j);

struct TrackJsonOptions {
  bool include_ledger = true;  // `eventLedger` and `dedupOperationIds`
};
Json to_json(const TrackState& track, TrackJsonOptions options = {});
// Reads a stored track state; ledger events whose time cannot be read count as 0.
TrackState track_from_json(const Json& j, std::string_view track_id);
// Appends the track state as compact JSON to `out` without building a copy of
// the ledger (used to serialise large vaults).
void dump_track_state(const TrackState& track, std::string& out);
// About how many bytes dump_track_state writes (its ledger and ids), to reserve.
std::size_t serialized_size_hint(const TrackState& track);

Json to_json(const PersonKernel& kernel);
PersonKernel kernel_from_json(const Json& j, std::string_view default_track);

// Time of an event's `createdAt`, when readable.
std::optional<double> event_time(const Json& event);

}  // namespace studio
