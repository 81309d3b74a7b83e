// Saving reuses what earlier saves wrote (the text of unchanged node states,
// card contributions and undo entries; the queue's text as it grew). After
// any sequence of edits the saved text must be exactly what a serialisation
// from nothing gives. That reference is made on a new thread, whose text
// memo starts empty.
#include "shell/studio.h"
#include "shell/studio_sync.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace studio {
namespace {

// Base time for every step; each step adds its own offset `at` to it.
constexpr double kT0 = 1767225600000.0;

// A bundle for one track with two nodes, three explore cards (two binary swipes on different nodes
// and one slider) and one quiz question on n1.
const char* kBundle = R"({"track":{"id":"communication","metaDomain":"WORK_BUSINESS","defaultLocale":"zh-Hans"},
  "nodes":[{"id":"n1","pillarId":"communication:p","roleScope":"workplace"},
           {"id":"n2","pillarId":"communication:p","roleScope":"workplace"}],
  "exploreCards":[
    {"id":"b1","nodeId":"n1","signalType":"confidence","modality":"binary_swipe","polarity":1},
    {"id":"b2","nodeId":"n2","signalType":"desire","modality":"binary_swipe","polarity":1},
    {"id":"st","nodeId":"n1","signalType":"style","modality":"spectrum_slider","polarity":1,"styleDimensionId":"communication:energy"}],
  "quizQuestions":[{"id":"q1","nodeId":"n1","questionKind":"single_choice","discriminationIrtA":1.25,"difficultyIrtB":0,
    "scoringSpec":{"singleChoice":{"credits":{"a":1,"b":0},"trapTags":{"a":null,"b":"n1.trap"}}}}]})";

// A profile that locks the studio to the bundle's track and locale.
Json profile() {
  return Json{{"editionId", "wexo-cn"},
              {"trackMode", {{"kind", "locked"}, {"lockedTrack", "communication"}}},
              {"localePolicy", {{"kind", "locked"}, {"fixedLocale", "zh-Hans"}}}};
}

// Serialises on a new thread, whose text memo starts empty, so the result is built from nothing;
// join() returns only after the lambda has written text.
std::string fresh_serialization(const Studio& s) {
  std::string text;
  std::thread([&] { text = s.serialize_vault(); }).join();
  return text;
}

using Step = std::function<void(Studio&)>;

// Builds a step that records one binary swipe on `card` with raw input `u` at kT0 + `at`; a failed
// ASSERT inside the lambda ends only that lambda, and the loop's own checks still run.
Step answer(std::string op, std::string card, double u, double at) {
  return [=](Studio& s) {
    ASSERT_TRUE(s.record_explore_card(Json{{"operationId", op}, {"now", kT0 + at}, {"cardId", card}, {"nodeId", ""},
                                           {"axisId", "communication:p"}, {"modality", "binary_swipe"},
                                           {"rawInputU", u}, {"activeDwellMs", 2000}})
                    .ok());
  };
}

Step quiz(std::string op, double at) {
  return [=](Studio& s) {
    // Answers q1 with option b, which the bundle's scoring spec credits 0 and tags with n1.trap.
    ASSERT_TRUE(s.submit_quiz_batch(Json{{"operationId", op}, {"now", kT0 + at}, {"nodeId", "n1"},
                                         {"scene", "recalibration"},
                                         {"answers", {{{"questionId", "q1"}, {"selectedOptionIds", {"b"}}}}}})
                    .ok());
  };
}

// Builds a step that undoes the latest swipe; the second case undoes more times than it answers
// after the first undo.
Step undo(std::string op, double at) {
  return [=](Studio& s) { ASSERT_TRUE(s.undo_last_swipe(Json{{"operationId", op}, {"now", kT0 + at}}).ok()); };
}

Step load(std::string key, std::string text) {
  return [=](Studio& s) {
    // The switch is begun before the new document is loaded under `key`, and the load must
    // succeed.
    s.begin_account_switch(key);
    ASSERT_TRUE(s.load_vault(key, text));
  };
}

// Another learner's document over the same track: same node, other values.
const std::string kOtherLearner =
    R"({"v3TrackStates":{"communication":{"trackId":"communication","nodeStates":{"n1":{"nodeId":"n1","mu":0.5,
    "quizCount":3}},"eventLedger":[{"operationId":"x-1","eventKind":"explore_card","trackId":"communication",
    "nodeId":"n1","cardId":"b1","createdAt":"2026-01-01T00:00:00.000Z"}],"dedupOperationIds":["x-1"]}},
    "pendingEvidenceQueue":[{"operationId":"x-1","eventKind":"explore_card"}]})";

// Two documents that differ only in the sign of a zero in a field the studio
// does not know: equal as numbers, different as text.
std::string with_unknown_zero(const char* zero) {
  // Splices `zero` in as the value of serverOnly on node n1 and leaves the rest of the document
  // the same.
  return std::string(R"({"v3TrackStates":{"communication":{"trackId":"communication","nodeStates":{"n1":{"nodeId":"n1",)") +
         R"("serverOnly":)" + zero + "}}}}}";
}

// Each case starts from a new guest studio, and after every step its save must equal a
// serialisation from nothing.
TEST(VaultSaveText, EverySaveIsWhatAFreshSerialisationGives) {
  const struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"answers append", {answer("a1", "b1", 1, 0), answer("a2", "b2", 0.25, 1000), answer("a3", "b1", 0, 2000)}},
      {"undo, then answer again",
       {answer("a1", "b1", 1, 0), answer("a2", "b2", 1, 1000), undo("u1", 2000), answer("a3", "b2", 0, 3000),
        undo("u2", 4000), undo("u3", 5000)}},
      {"checks and answers interleaved", {answer("a1", "b1", 1, 0), quiz("q1", 500), answer("a2", "b1", 0.5, 1000)}},
      {"an event from the past replays the track",
       {answer("a1", "b1", 1, 10000), answer("a2", "b2", 1, 20000),
        [](Studio& s) {
          // record_event receives the event's own createdAt and, as a separate argument, the time
          // at which it is recorded.
          ASSERT_TRUE(s.record_event(Json{{"operationId", "late"}, {"eventKind", "explore_card"},
                                          {"trackId", "communication"}, {"nodeId", "n2"}, {"cardId", "b2"},
                                          {"rawInputU", 0}, {"createdAt", "2026-01-01T00:00:05.000Z"}},
                                     kT0 + 30000)
                          .ok());
        }}},
      {"edits beside the ledger",
       {answer("a1", "b1", 1, 0),
        [](Studio& s) { ASSERT_TRUE(s.vote_node_camp_wanted(Json{{"operationId", "v1"}, {"now", kT0 + 1}, {"nodeId", "n1"}}).ok()); },
        [](Studio& s) { ASSERT_TRUE(s.update_person_kernel(Json{{"patch", {{"activeRoles", {"manager"}}}}}).ok()); },
        [](Studio& s) { ASSERT_TRUE(s.advance_exploration_group().ok()); },
        [](Studio& s) { ASSERT_TRUE(s.set_preferences(Json{{"privacyBlurEnabled", true}, {"dailyReminderTime", "07:15"}}).ok()); },
        [](Studio& s) {
          ASSERT_TRUE(s.override_node_subjective_slot(Json{{"operationId", "o1"}, {"now", kT0 + 2}, {"nodeId", "n1"},
                                                           {"slot", "confidence"}, {"value", 0.9}})
                          .ok());
        },
        [](Studio& s) {
          // This edits a record directly, outside the studio's own methods, so mark_changed is
          // called to report the change.
          s.vault().track("communication").node("n1").manualMuted = true;  // a direct edit of one record
          s.mark_changed();
        }}},
      {"the backend accepts part of the queue, then more is queued",
       {answer("a1", "b1", 1, 0), answer("a2", "b2", 1, 1000),
        [](Studio& s) {
          // The backend's answer accepts a1 only, so a2 stays queued and a3 is queued after it,
          // which makes the queue's text grow again from a shorter queue.
          ASSERT_TRUE(studio_sync::batch_done(s, Json{{"batch", {{"trackId", "communication"}, {"operationIds", {"a1"}}}},
                                                      {"response", {{"acceptedOperationIds", {"a1"}}}},
                                                      {"now", kT0 + 2000}})
                          .ok());
        },
        answer("a3", "b1", 0, 3000)}},
      {"switching accounts and back",
       {answer("a1", "b1", 1, 0), load("user_7", kOtherLearner), answer("a2", "b1", 0.5, 1000), load("guest", "{}"),
        answer("a3", "b1", 1, 2000)}},
      {"a guest's progress merged into an account",
       {answer("g1", "b1", 1, 0), answer("g2", "b2", 0, 1000),
        [](Studio& s) {
          // Starts a handover and records user_7 as the target with no kept events; the next step
          // switches to user_7 before the migration is applied.
          studio_sync::begin_guest_handover(s, Json::object());
          studio_sync::record_guest_migration(s, Json{{"targetAccountKey", "user_7"}, {"keptEvents", Json::array()}});
        },
        load("user_7", kOtherLearner),
        [](Studio& s) { ASSERT_EQ(studio_sync::apply_guest_migration(s, Json::object())["applied"], true); },
        answer("a1", "b2", 1, 2000)}},
      {"documents apart only in the sign of an unknown zero",
       {load("guest", with_unknown_zero("0.0")), load("user_7", with_unknown_zero("-0.0")),
        load("guest", with_unknown_zero("0.0"))}},
      {"closing the account", {answer("a1", "b1", 1, 0), [](Studio& s) { s.reset_vault(); }, answer("a2", "b1", 0, 1000)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new studio for each case keeps memoised text from one case out of the next.
    Studio studio(profile());
    studio.add_bundle(parse_json(kBundle).value());
    // Loads the guest vault with no stored text, so every case starts from the defaults.
    studio.load_vault("guest", std::nullopt);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      c.steps[i](studio);
      // Every step, including the account switches, must leave a vault loaded before the save is
      // compared.
      ASSERT_TRUE(studio.loaded());
      // serialize_vault runs on this thread and may reuse text from earlier saves; the reference
      // comes from a fresh thread.
      EXPECT_EQ(studio.serialize_vault(), fresh_serialization(studio)) << "after step " << i + 1;
    }
  }
}

// The copy written with an empty queue must match the full save in every field except the queue.
TEST(VaultSaveText, GuestCopyKeepsEverythingButTheQueue) {
  Studio studio(profile());
  studio.add_bundle(parse_json(kBundle).value());
  studio.load_vault("guest", std::nullopt);
  answer("a1", "b1", 1, 0)(studio);
  // A save is made first, so the copy below is taken after this thread has already saved once.
  studio.serialize_vault();
  // empty_queue=true writes pendingEvidenceQueue as an empty array.
  const Json copy = parse_json(studio.vault().serialize(/*empty_queue=*/true)).value();
  Json full = parse_json(studio.serialize_vault()).value();
  EXPECT_EQ(copy["pendingEvidenceQueue"], Json::array());
  // Once the full save's queue is emptied, the two documents must be equal in every other field.
  full["pendingEvidenceQueue"] = Json::array();
  EXPECT_EQ(copy, full);
}

}  // namespace
}  // namespace studio
