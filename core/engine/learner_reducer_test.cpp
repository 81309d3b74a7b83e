// Properties of the evidence reducer over generated event sequences: the
// state built event by event equals a replay of its ledger from scratch, and
// any arrival order gives the state of time-ordered application.
#include "engine/iso_time.h"
#include "engine/learner_reducer.h"
#include "engine/track_bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace studio::learner {
namespace {

// Every generated timeline starts here, and the undo test dates its events from it so maxEventAtMs
// can be compared to it exactly.
constexpr double kT0 = 1767225600000.0;  // 2026-01-01T00:00:00Z

// The bundle is built once, on first use; without a built-in "communication" bundle it is an empty
// object, so array_or_empty yields nothing and the tests skip.
const Json& bundle_json() {
  static const Json bundle = [] {
    const TrackBundle* builtin = builtin_track_bundle("communication");
    return builtin != nullptr ? builtin->doc : Json::object();
  }();
  return bundle;
}

// Random but plausible evidence: mostly explore answers, with checks, undo,
// feedback, overrides and graduations mixed in, at strictly increasing times.
std::vector<Json> random_events(std::mt19937& rng, size_t count) {
  // Callers check that exploreCards is non-empty before generating, since pick draws an index from
  // 0 to size-1.
  const Json& cards = array_or_empty(bundle_json(), "exploreCards");
  const Json& questions = array_or_empty(bundle_json(), "quizQuestions");
  std::uniform_real_distribution<double> unit(0, 1);
  auto pick = [&](const Json& list) -> const Json& {
    return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(rng)];
  };
  std::vector<Json> out;
  double at = kT0;
  for (size_t i = 0; i < count; ++i) {
    // Gaps are short 80% of the time, 500 ms plus up to 120000 ms (a unit draw of 0.5 gives 60500
    // ms), and otherwise up to 40 days, which pushes events far apart in time.
    at += unit(rng) < 0.8 ? 500 + std::floor(unit(rng) * 120000) : std::floor(unit(rng) * 40 * kDayMs);
    const Json& card = pick(cards);
    Json ev{{"operationId", "op-" + std::to_string(i)},
            {"trackId", "communication"},
            {"nodeId", card["nodeId"]},
            {"createdAt", format_iso_ms(at)}};
    // The roll splits the event kinds: explore 62%, quiz 10%, undo 10%, negative feedback 7%,
    // override 6%, graduation 3% and camp vote 2%.
    const double roll = unit(rng);
    if (roll < 0.62) {
      ev["eventKind"] = "explore_card";
      ev["cardId"] = card["id"];
      ev["modality"] = card["modality"];
      // The answer snaps to quarter steps: a draw of 0.6 gives 2.4, which rounds to 2 and yields
      // 0.5.
      ev["rawInputU"] = std::round(unit(rng) * 4) / 4;
      ev["activeDwellMs"] = std::floor(unit(rng) * 3000);
      ev["afkCount"] = unit(rng) < 0.1 ? 1 : 0;
      if (unit(rng) < 0.2) ev["postAfkMs"] = std::floor(unit(rng) * 1500);
      if (unit(rng) < 0.3) ev["duelPresentedSlot"] = unit(rng) < 0.5 ? "top" : "bottom";
    } else if (roll < 0.72) {
      ev["eventKind"] = "quiz_batch";
      // The session id comes from the integer millisecond time, so each quiz batch gets its own
      // session.
      ev["sessionId"] = "quiz-" + std::to_string(static_cast<long long>(at));
      const char* scenes[] = {"diagnostic", "recalibration", "camp_retest"};
      ev["quizScene"] = scenes[std::uniform_int_distribution<int>(0, 2)(rng)];
      Json answers = Json::array();
      for (int k = 0; k < 3; ++k) {
        const Json& q = pick(questions);
        Json picked = Json::array();
        // Each of the five option ids is picked on its own with probability 0.35, so an answer may
        // select none.
        for (const char* id : {"a", "b", "c", "d", "e"}) {
          if (unit(rng) < 0.35) picked.push_back(id);
        }
        answers.push_back(Json{{"questionId", q["id"]}, {"selectedOptionIds", picked}});
      }
      ev["quizAnswers"] = answers;
      if (unit(rng) < 0.5) ev["graduationFeelSliderU"] = unit(rng);
    } else if (roll < 0.82) {
      ev["eventKind"] = "undo_card";
      // The undo event names no card, so the reducer decides what to undo.
      ev["cardId"] = "";
    } else if (roll < 0.89) {
      ev["eventKind"] = "negative_feedback";
      const char* actions[] = {"UNCLEAR_CARD", "DISLIKE_ITEM", "SHOW_LESS_TOPIC"};
      ev["feedbackAction"] = actions[std::uniform_int_distribution<int>(0, 2)(rng)];
      ev["cardId"] = card["id"];
      ev["targetItemId"] = unit(rng) < 0.5 ? "concise-expression-7d" : "";
    } else if (roll < 0.95) {
      ev["eventKind"] = "user_override";
      const char* slots[] = {"exposure", "confidence", "desire", "belief", "style", "unmute"};
      ev["overrideSlot"] = slots[std::uniform_int_distribution<int>(0, 5)(rng)];
      ev["overrideValue"] = unit(rng);
      // The dimension is either a string or JSON null, so both shapes reach the override rule.
      ev["styleDimensionId"] = unit(rng) < 0.5 ? Json("communication:energy") : Json(nullptr);
    } else if (roll < 0.98) {
      ev["eventKind"] = "camp_graduation";
    } else {
      ev["eventKind"] = "want_camp_vote";
    }
    out.push_back(std::move(ev));
  }
  return out;
}

class ReducerProperties : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    if (array_or_empty(bundle_json(), "exploreCards").empty()) GTEST_SKIP() << "no built-in bundle";
  }
};

TEST_P(ReducerProperties, IncrementalEqualsReplayAndArrivalOrderDoesNotMatter) {
  std::mt19937 rng(GetParam());
  const LearnerCatalog catalog(bundle_json());
  // 160 events per seed are enough to mix every event kind several times.
  const std::vector<Json> events = random_events(rng, 160);

  TrackState incremental = fresh_track_state("communication");
  // Events go in one at a time, the incremental path. now is 0 in every build here, so it cannot
  // make them differ.
  for (const auto& ev : events) ingest_events(catalog, incremental, {ev}, 0);

  TrackState replayed = fresh_track_state("communication");
  std::vector<Json> ledger;
  // The ledger is turned back into JSON and ingested in one batch into a fresh state, which is a
  // full replay.
  for (const auto& e : incremental.ledger.events()) ledger.push_back(e.json());
  ingest_events(catalog, replayed, ledger, 0);
  EXPECT_TRUE(replayed == incremental) << "replay differs for seed " << GetParam();

  // Shuffled arrival in small batches: out-of-order events force full replays.
  std::vector<Json> shuffled = events;
  // The shuffle reuses the seeded generator, so the arrival order is also fixed per seed.
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  TrackState arrived = fresh_track_state("communication");
  // 160 events give 22 batches of 7 and a last batch of 6.
  for (size_t i = 0; i < shuffled.size(); i += 7) {
    std::vector<Json> batch(shuffled.begin() + static_cast<long>(i),
                            shuffled.begin() + static_cast<long>(std::min(i + 7, shuffled.size())));
    ingest_events(catalog, arrived, batch, 0);
  }
  EXPECT_TRUE(arrived == incremental) << "arrival order matters for seed " << GetParam();
  // Comparing serialized text also checks that the two states write out identically, not only that
  // they compare equal.
  EXPECT_EQ(to_json(arrived).dump(), to_json(incremental).dump());

  // Every slot mean stays in [0, 1] whatever the input.
  for (const auto& [id, node] : incremental.nodeStates) {
    for (const SignalSlot* s : {&node.exposure, &node.confidence, &node.desire, &node.belief, &node.style}) {
      // The range check applies only when the slot reports a mean.
      auto mean = slot_mean(s);
      if (mean) EXPECT_TRUE(*mean >= 0 && *mean <= 1) << id;
      EXPECT_GE(s->w, 0) << id;
    }
  }
  EXPECT_LE(incremental.undoStack.size(), kUndoStackLimit);
  // For these seeds the stream contains explore answers and quiz answers, so both counters must
  // have moved.
  EXPECT_GT(incremental.totalValidSwipes, 0);
  EXPECT_FALSE(incremental.answeredQuestionIds.empty());
}

// Fixed seeds keep failures reproducible, and the seed is printed in each message.
INSTANTIATE_TEST_SUITE_P(Seeds, ReducerProperties, ::testing::Values(1u, 2u, 3u, 17u, 99u, 2026u));

TEST(ReducerRoundTrip, StoredStateReadsBackUnchanged) {
  if (array_or_empty(bundle_json(), "exploreCards").empty()) GTEST_SKIP() << "no built-in bundle";
  std::mt19937 rng(7);
  const LearnerCatalog catalog(bundle_json());
  TrackState track = fresh_track_state("communication");
  ingest_events(catalog, track, random_events(rng, 120), 0);
  Json stored = to_json(track);
  // Unknown top-level and per-node fields must survive reading and writing; begin() takes the
  // first node state, which the 120 events create.
  stored["futureField"] = Json{{"kept", true}};
  stored["nodeStates"].begin().value()["serverOnly"] = 3;
  const TrackState reread = track_from_json(stored, "communication");
  // Both writers, to_json and dump_track_state, must reproduce the stored text byte for byte,
  // unknown fields included.
  EXPECT_EQ(to_json(reread).dump(), stored.dump());
  std::string compact;
  dump_track_state(reread, compact);
  EXPECT_EQ(compact, stored.dump());
}

TEST(ReducerRoundTrip, WrongTypedFieldsFallBackToDefaults) {
  // Every field has the wrong type or shape, which exercises the fallback for each.
  const Json stored = parse_json(R"({"trackId":5,"nodeStates":{"n1":{"mu":"high","confidence":[1],"quizCount":-4},
      "n2":7},"seenCardIds":["a",3,"b"],"totalValidSwipes":"many","undoStack":{},"eventLedger":[1,{"operationId":"x"}],
      "maxEventAtMs":null})")
                          .value();
  const TrackState t = track_from_json(stored, "communication");
  // A non-string trackId gives way to the id passed in.
  EXPECT_EQ(t.trackId, "communication");
  ASSERT_NE(t.nodeStates.find("n1"), nullptr);
  EXPECT_EQ(t.nodeStates.find("n1")->mu, 0);
  EXPECT_EQ(t.nodeStates.find("n1")->quizCount, 0);
  // A node entry that is not an object is dropped rather than defaulted.
  EXPECT_EQ(t.nodeStates.find("n2"), nullptr);
  // Only string entries of the list are kept.
  EXPECT_EQ(t.seenCardIds, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(t.totalValidSwipes, 0);
  EXPECT_TRUE(t.undoStack.empty());
  // Of the two ledger entries only the object with an operationId is kept.
  EXPECT_EQ(t.ledger.events().size(), 1u);
}

TEST(ReducerUndo, PruningKeepsLedgerTimeAndDedupInStep) {
  // A minimal bundle: two cards on one node, so the undo has a known target.
  const Json bundle = parse_json(R"({"track":{"id":"t"},"exploreCards":[
      {"id":"c1","nodeId":"n1","signalType":"confidence","modality":"binary_swipe","polarity":1},
      {"id":"c2","nodeId":"n1","signalType":"desire","modality":"spectrum_slider","polarity":1}]})")
                          .value();
  const LearnerCatalog catalog(bundle);
  TrackState t = fresh_track_state("t");
  // Each answer is ingested with now equal to its own time.
  auto answer = [&](const char* op, const char* card, double at) {
    ingest_events(catalog, t,
                  {Json{{"operationId", op}, {"eventKind", "explore_card"}, {"createdAt", format_iso_ms(at)},
                        {"cardId", card}, {"rawInputU", 1}, {"activeDwellMs", 2000}}},
                  at);
  };
  answer("op-1", "c1", kT0);
  answer("op-2", "c2", kT0 + 1000);
  // prune_ledger removes op-2 from the ledger along with its effect.
  const UndoResult r = undo_last_card(t, kT0 + 2000, true);
  EXPECT_TRUE(r.restored);
  EXPECT_EQ(r.undoneCardId, "c2");
  // With op-2 gone, the latest remaining event time goes back to op-1's time.
  EXPECT_EQ(t.maxEventAtMs, kT0);
  EXPECT_EQ(t.ledger.dedup_ids(), std::vector<std::string>{"op-1"});
  EXPECT_FALSE(t.ledger.seen("op-2"));
  // The pruned operation may be recorded again.
  answer("op-2", "c2", kT0 + 3000);
  EXPECT_EQ(t.ledger.events().size(), 2u);
  // The count ends at 2, so the undone answer is not counted along with its re-recording.
  EXPECT_EQ(t.totalValidSwipes, 2);
}

}  // namespace
}  // namespace studio::learner
