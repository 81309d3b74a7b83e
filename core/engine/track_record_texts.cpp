/*
 * Writes a track's node states, card contributions and undo entries as JSON text, reusing
 * per-record text remembered from earlier writes through RecordTextMemo. Memos live in a
 * thread_local map keyed by track id, so each thread and track has its own, created on first
 * access. A full save writes all three collections, then calls forget_unwritten_track_records to
 * sweep records not written since the last sweep. remember_track_records runs the same sequence
 * into a discarded buffer.
 */
#include "engine/track_record_texts.h"

#include "engine/record_text_memo.h"

#include <unordered_map>

namespace studio {
namespace {

// The texts of each track's records as last written (see record_text_memo.h).
struct TrackRecordTexts {
  RecordTextMemo<NodeState> nodes;
  RecordTextMemo<CardContribution> contributions;
  RecordTextMemo<UndoEntry> undo;
};

TrackRecordTexts& record_texts(const std::string& track_id) {
  thread_local std::unordered_map<std::string, TrackRecordTexts> by_track;
  // operator[] creates a track's memo on first use; entries are never erased, only swept.
  return by_track[track_id];
}

// Equal records give equal text unless they carry unknown stored fields
// (a JSON -0.0 equals 0.0 but is written differently).
bool reusable(const NodeState& n) { return n.extra.empty(); }
// An undo entry is reusable when it has no previous node state or that state is.
bool reusable(const UndoEntry& e) { return !e.prevNodeState || reusable(*e.prevNodeState); }

}  // namespace

void write_track_records(const TrackState& t, std::string_view key, std::string& out) {
  TrackRecordTexts& memo = record_texts(t.trackId);
  const auto node_json = [](const NodeState& n) { return to_json(n); };
  const auto contribution_json = [](const CardContribution& c) { return to_json(c); };
  const auto undo_json = [](const UndoEntry& e) { return to_json(e); };
  bool first = true;
  // Puts a comma before every member except the first.
  const auto separate = [&] {
    if (!first) out += ',';
    first = false;
  };
  if (key == "nodeStates") {
    out += '{';
    for (const auto& [id, n] : t.nodeStates) {
      separate();
      memo.nodes.write_member(id, n, reusable(n), node_json, out);
    }
    out += '}';
  } else if (key == "activeCardContributions") {
    out += '{';
    for (const auto& [id, c] : t.activeCardContributions) {
      separate();
      memo.contributions.write_member(id, c, true, contribution_json, out);
    }
    out += '}';
  } else {
    out += '[';
    for (const auto& e : t.undoStack) {
      separate();
      // Undo entries are memoised by operation id and written as bare array values.
      memo.undo.write_value(e.operationId, e, reusable(e), undo_json, out);
    }
    out += ']';
  }
}

void forget_unwritten_track_records(const std::string& track_id) {
  TrackRecordTexts& memo = record_texts(track_id);
  memo.nodes.sweep();
  memo.contributions.sweep();
  memo.undo.sweep();
}

void remember_track_records(const TrackState& track) {
  std::string scratch;
  for (const std::string_view key : {"nodeStates", "activeCardContributions", "undoStack"}) {
    write_track_records(track, key, scratch);
    // Only the memo side effect matters, so the text is discarded between keys.
    scratch.clear();
  }
  forget_unwritten_track_records(track.trackId);
}

}  // namespace studio
