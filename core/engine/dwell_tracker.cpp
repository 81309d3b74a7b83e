/*
 * A pure state machine for active dwell time. dwell_step folds events into a DwellTracker passed
 * and returned by value. dwell_read derives active time, pause count and post-pause time at a
 * given moment. to_json and dwell_from_json carry the tracker between calls. Time runs only in the
 * open segment from segmentStartMs, and each pause banks it into accumulatedActiveMs.
 */
#include "engine/dwell_tracker.h"

#include "engine/learner_records.h"

#include <algorithm>
#include <cmath>

namespace studio::discover {
namespace {

void resume(DwellTracker& t, double now) {
  t.isAfkPaused = false;
  // Opens a new segment and a new post-pause window. It also counts the resume as an interaction,
  // so the next idleness check starts from here.
  t.segmentStartMs = now;
  t.postAfkStartMs = now;
  t.lastInteractionMs = now;
}

}  // namespace

DwellTracker dwell_step(DwellTracker t, DwellEvent event, double now) {
  // A non-finite timestamp leaves the tracker unchanged.
  if (!std::isfinite(now)) return t;
  switch (event) {
    case DwellEvent::kStart:
      return DwellTracker{now, 0, now, false, 0, std::nullopt, 0};
    case DwellEvent::kTick:
      // Away: the active time ends where the quiet period began.
      if (!t.isAfkPaused && now - t.lastInteractionMs >= kAfkAfterMs) {
        // Banks the segment minus the quiet stretch. With a segment starting at 10 000 and a tick
        // at 10 000 + kAfkAfterMs + 4 000, it adds 4 000. The open post-pause window and its total
        // are discarded.
        t.accumulatedActiveMs += std::max(0.0, now - t.segmentStartMs - kAfkAfterMs);
        t.isAfkPaused = true;
        t.afkCount += 1;
        t.postAfkStartMs.reset();
        t.postAfkAccumMs = 0;
      }
      return t;
    case DwellEvent::kBlur:
      // Ignored while already paused, so each pause is counted once. Unlike a tick, a blur keeps
      // the post-pause time accrued so far.
      if (!t.isAfkPaused) {
        t.accumulatedActiveMs += std::max(0.0, now - t.segmentStartMs);
        if (t.postAfkStartMs) t.postAfkAccumMs += std::max(0.0, now - *t.postAfkStartMs);
        t.postAfkStartMs.reset();
        t.isAfkPaused = true;
        t.afkCount += 1;
      }
      return t;
    case DwellEvent::kInteraction:
      if (t.isAfkPaused) {
        resume(t, now);
      } else {
        // max keeps lastInteractionMs from moving backwards on out-of-order timestamps.
        t.lastInteractionMs = std::max(t.lastInteractionMs, now);
      }
      return t;
    case DwellEvent::kFocus:
      // Focus while active is ignored and, unlike an interaction, does not refresh
      // lastInteractionMs.
      if (t.isAfkPaused) resume(t, now);
      return t;
  }
  return t;
}

DwellReading dwell_read(const DwellTracker& t, double now) {
  DwellReading r;
  // A paused tracker reports only banked time.
  const double running = t.isAfkPaused ? 0 : std::max(0.0, now - t.segmentStartMs);
  r.activeDwellMs = t.accumulatedActiveMs + running;
  r.afkCount = t.afkCount;
  // postAfkMs keeps its default until at least one pause has happened. Its running part counts
  // only while active with an open window.
  if (t.afkCount >= 1) {
    const double post = (!t.isAfkPaused && t.postAfkStartMs) ? std::max(0.0, now - *t.postAfkStartMs) : 0;
    r.postAfkMs = t.postAfkAccumMs + post;
  }
  return r;
}

Json to_json(const DwellTracker& t) {
  return Json{{"segmentStartMs", js_number(t.segmentStartMs)},
              {"accumulatedActiveMs", js_number(t.accumulatedActiveMs)},
              {"lastInteractionMs", js_number(t.lastInteractionMs)},
              {"isAfkPaused", t.isAfkPaused},
              {"afkCount", t.afkCount},
              {"postAfkStartMs", t.postAfkStartMs ? js_number(*t.postAfkStartMs) : Json(nullptr)},
              {"postAfkAccumMs", js_number(t.postAfkAccumMs)}};
}

DwellTracker dwell_from_json(const Json& j) {
  DwellTracker t;
  t.segmentStartMs = number_or(j, "segmentStartMs", 0);
  // Missing fields default to zero, negative totals and counts are clamped to zero, and a missing
  // lastInteractionMs falls back to the segment start.
  t.accumulatedActiveMs = std::max(0.0, number_or(j, "accumulatedActiveMs", 0));
  t.lastInteractionMs = number_or(j, "lastInteractionMs", t.segmentStartMs);
  t.isAfkPaused = bool_or(j, "isAfkPaused", false);
  t.afkCount = std::max<long long>(0, integer_or(j, "afkCount", 0));
  t.postAfkStartMs = optional_number(j, "postAfkStartMs");
  t.postAfkAccumMs = std::max(0.0, number_or(j, "postAfkAccumMs", 0));
  return t;
}

std::optional<DwellEvent> dwell_event_from_text(std::string_view name) {
  if (name == "start") return DwellEvent::kStart;
  if (name == "tick") return DwellEvent::kTick;
  if (name == "interaction") return DwellEvent::kInteraction;
  // The page-visibility names map onto blur and focus. Unknown names give nullopt.
  if (name == "blur" || name == "hidden") return DwellEvent::kBlur;
  if (name == "focus" || name == "visible") return DwellEvent::kFocus;
  return std::nullopt;
}

}  // namespace studio::discover
