// Evidence sync and daily growth on the studio's state: what a flush removes,
// the guest hand-over applied exactly once, growth saves and backend plans.
#include "client/edition_profile.h"
#include "engine/iso_time.h"
#include "shell/studio.h"
#include "shell/studio_growth.h"
#include "shell/studio_sync.h"

#include <gtest/gtest.h>

namespace studio {
namespace {

constexpr double kT0 = 1781481600000.0;  // 2026-06-15T00:00:00Z
const char* kCard = "comm.card.expression-0";
const char* kNode = "comm.expression.exec-brief";

// Fixture holding one studio loaded with a guest vault; StudioGrowth derives from it to reuse the
// same setup.
class StudioSync : public ::testing::Test {
 protected:
  StudioSync() : studio_(resolve_edition_profile(std::string_view("wexo-cn"))) { studio_.load_vault("guest", std::nullopt); }

  // Records one explore-card answer on kNode's communication axis and fails the test at once if it
  // is refused.
  void answer(const std::string& op, const std::string& card, double at) {
    ASSERT_TRUE(studio_.record_explore_card(Json{{"operationId", op}, {"now", at}, {"cardId", card}, {"nodeId", kNode},
                                                 {"axisId", "communication:expression"}, {"modality", "binary_swipe"},
                                                 {"rawInputU", 0.25}, {"activeDwellMs", 2500}})
                    .ok());
  }
  // Pushes an event for any track straight into the queue, bypassing the explore path, so a flush
  // sees more than one track.
  void queue_event(const std::string& op, const std::string& track, double at) {
    studio_.vault().queue().push(
        Json{{"operationId", op}, {"eventKind", "want_camp_vote"}, {"trackId", track}, {"createdAt", format_iso_ms(at)}});
  }
  // Operation ids of the queue in its current order.
  std::vector<std::string> queued_ids() const {
    std::vector<std::string> out;
    for (const auto& e : studio_.vault().queue().events()) out.push_back(e["operationId"].get<std::string>());
    return out;
  }

  Studio studio_;
};

// Three events on two tracks give two batches, and the communication batch holds a1 and a2 in
// order. Finishing that batch removes exactly those two, leaves b1 and the later a3 in order, and
// writes the map's judgment score into the node state.
TEST_F(StudioSync, AFailedTrackBatchKeepsItsEventsWhileTheOtherTrackLeaves) {
  answer("a1", kCard, kT0);
  queue_event("b1", "other-track", kT0 + 1);
  answer("a2", "comm.card.expression-1", kT0 + 2);
  const Json plan = studio_sync::flush_plan(studio_, Json::object());
  ASSERT_EQ(plan["batches"].size(), 2u);
  EXPECT_EQ(plan["batches"][0]["operationIds"], Json::array({"a1", "a2"}));

  // An answer recorded while the batches are on the way stays queued.
  answer("a3", "comm.card.expression-2", kT0 + 3);
  const Result<Json> done = studio_sync::batch_done(
      studio_, Json{{"batch", plan["batches"][0]},
                    {"response", {{"updatedMap", {{"nodes", Json::array({{{"id", kNode}, {"judgmentScore", 0.7}}})}}}}},
                    {"now", kT0 + 4}});
  ASSERT_TRUE(done.ok());
  EXPECT_EQ((*done)["removed"], 2);
  EXPECT_EQ(queued_ids(), (std::vector<std::string>{"b1", "a3"}));
  EXPECT_EQ(studio_.vault().track("communication").nodeStates.find(kNode)->judgmentScore, 0.7);
}

// Only the guest event kept in the migration is queued again. Applying waits for the target vault
// and puts the kept event after the account's own event, and a second apply changes nothing.
TEST_F(StudioSync, GuestProgressReachesTheAccountExactlyOnce) {
  answer("g1", kCard, kT0);
  answer("g2", "comm.card.expression-1", kT0 + 1000);
  const Json handover = studio_sync::begin_guest_handover(studio_, Json::object());
  ASSERT_EQ(handover["isGuest"], true);
  ASSERT_EQ(handover["events"].size(), 2u);

  // The guest batch of g1 went through, g2's failed: only g2 is still owed.
  const Json recorded = studio_sync::record_guest_migration(
      studio_, Json{{"targetAccountKey", "user_7"}, {"keptEvents", Json::array({handover["events"][1]})}});
  ASSERT_EQ(recorded["recorded"], true);
  studio_.begin_account_switch("user_7");
  EXPECT_EQ(studio_sync::apply_guest_migration(studio_, Json::object())["applied"], false);  // not loaded yet
  // The account's vault arrives with one queued event of its own and no swipes.
  studio_.load_vault("user_7", R"({"swipes":[],"pendingEvidenceQueue":[{"operationId":"u1","trackId":"communication"}]})");

  ASSERT_EQ(studio_sync::apply_guest_migration(studio_, Json::object())["applied"], true);
  EXPECT_EQ(queued_ids(), (std::vector<std::string>{"u1", "g2"}));
  // Both guest swipes arrive, although only g2's event is queued again.
  EXPECT_EQ(studio_.vault().value("swipes").size(), 2u);
  EXPECT_EQ(studio_.vault().track("communication").totalValidSwipes, 2);

  // Serializing before and after the second apply shows that it left the vault unchanged.
  const std::string once = studio_.serialize_vault();
  EXPECT_EQ(studio_sync::apply_guest_migration(studio_, Json::object())["applied"], false);
  EXPECT_EQ(studio_.serialize_vault(), once);
}

// A migration recorded for one account is not applied when a different account loads, and no guest
// swipes appear in that vault.
TEST_F(StudioSync, AMigrationForAnotherAccountWaitsForItsVault) {
  answer("g1", kCard, kT0);
  studio_sync::begin_guest_handover(studio_, Json::object());
  studio_sync::record_guest_migration(studio_, Json{{"targetAccountKey", "user_8"}, {"keptEvents", Json::array()}});
  studio_.begin_account_switch("user_9");
  // While the account's document loads the guest queue in memory is not sent for it.
  EXPECT_TRUE(studio_sync::flush_plan(studio_, Json::object())["batches"].empty());
  studio_.load_vault("user_9", std::nullopt);
  EXPECT_EQ(studio_sync::apply_guest_migration(studio_, Json::object())["applied"], false);
  EXPECT_TRUE(studio_.vault().value("swipes").empty());
}

// With no guest answers there is nothing to hand over, so recording reports false.
TEST_F(StudioSync, AGuestWithoutProgressRecordsNoMigration) {
  studio_sync::begin_guest_handover(studio_, Json::object());
  EXPECT_EQ(studio_sync::record_guest_migration(studio_, Json{{"targetAccountKey", "user_7"}})["recorded"], false);
}

// day_args fixes today, a -480 minute offset and the backend edition for every day and week call.
class StudioGrowth : public StudioSync {
 protected:
  Json day_args(const std::string& date) const {
    return Json{{"dateKey", date}, {"todayKey", "2026-06-15"}, {"timezoneOffset", -480}, {"backendEdition", true}};
  }
};

// Without a cached backend plan the day is local. A saved reading choice shows on the day, counts
// as one done task, is stored with the focus axis and starts a one-day streak.
TEST_F(StudioGrowth, ALocalReadingChoiceShowsOnTheDayAndMarksTheWeek) {
  const Json before = studio_growth::day(studio_, day_args("2026-06-15"));
  ASSERT_EQ(before["mode"], "local");
  const std::string task = before["reading"]["id"].get<std::string>();
  const Result<Json> saved = studio_growth::save_local(
      studio_, Json{{"kind", "reading"}, {"dateKey", "2026-06-15"}, {"taskId", task}, {"choiceIndex", 1}, {"now", kT0}});
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ((*saved)["syncedToCloud"], false);
  const Json after = studio_growth::day(studio_, day_args("2026-06-15"));
  EXPECT_EQ(after["reading"]["chosenIndex"], 1);
  EXPECT_EQ(after["progress"]["done"], 1);
  // The choice is stored with the day's focus axis.
  EXPECT_EQ(studio_.vault().value("growthRecords")["2026-06-15:" + task]["axisId"], after["focusAxis"]["id"]);
  const Json week = studio_growth::week(studio_, day_args("2026-06-15"));
  EXPECT_EQ(week["streakDays"], 1);
}

// A cached backend plan puts the day in backend mode with the plan's direction as focus, and its
// record for option a gives chosen index 0.
TEST_F(StudioGrowth, ABackendPlanTakesOverTodayAndAStoredRecordReplacesItsPredecessor) {
  const Json view = parse_json(R"({"plan":{"id":"p1","localDate":"2026-06-15","directionId":"communication:repair","tasks":[
      {"id":"r","kind":"reading","title":"R","judgment":{"prompt":"?","options":[{"id":"a","text":"A"},{"id":"b","text":"B"}]}},
      {"id":"w","kind":"expression","title":"W"}]},
    "records":[{"id":"x1","kind":"reading","taskId":"r","planLocalDate":"2026-06-15","optionId":"a","revision":1}]})").value();
  ASSERT_TRUE(studio_growth::cache_plan_view(studio_, Json{{"view", view}, {"now", kT0}}).ok());
  ASSERT_TRUE(studio_growth::set_history(studio_, Json{{"items", view["records"]}, {"now", kT0}}).ok());
  Json today = studio_growth::day(studio_, day_args("2026-06-15"));
  EXPECT_EQ(today["mode"], "backend");
  EXPECT_EQ(today["focusAxis"]["id"], "communication:repair");
  EXPECT_EQ(today["reading"]["chosenIndex"], 0);

  const Json request = studio_growth::record_request(
      studio_, Json{{"dateKey", "2026-06-15"}, {"kind", "reading"}, {"taskId", "r"}, {"choiceIndex", 1}, {"operationId", "o"}});
  // The request carries the cached record's revision and maps choice 1 to option b, the second
  // option.
  EXPECT_EQ(request["body"]["expectedRevision"], 1);
  EXPECT_EQ(request["body"]["optionId"], "b");
  ASSERT_TRUE(studio_growth::apply_record_result(
                  studio_, Json{{"dateKey", "2026-06-15"},
                                {"record", {{"id", "x1"}, {"kind", "reading"}, {"taskId", "r"}, {"planLocalDate", "2026-06-15"},
                                            {"optionId", "b"}, {"revision", 2}}},
                                {"now", kT0}})
                  .ok());
  today = studio_growth::day(studio_, day_args("2026-06-15"));
  EXPECT_EQ(today["reading"]["chosenIndex"], 1);
  // Record x1 replaced its earlier copy in the plan view instead of being added.
  EXPECT_EQ(studio_.run_state().growthPlansByDate["2026-06-15"]["records"].size(), 1u);
  // The backend record is also mirrored into the local log under date:task.
  EXPECT_EQ(studio_.vault().value("growthRecords")["2026-06-15:r"]["choiceIndex"], 1);
  // The history the records view shows holds the stored revision, once.
  const Json& history = studio_.run_state().growthHistory;
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["revision"], 2);

  // A first record of another task joins the history at its head.
  ASSERT_TRUE(studio_growth::apply_record_result(
                  studio_, Json{{"dateKey", "2026-06-15"},
                                {"record", {{"id", "x2"}, {"kind", "expression"}, {"taskId", "w"}, {"planLocalDate", "2026-06-15"},
                                            {"text", "t"}, {"revision", 1}}},
                                {"now", kT0}})
                  .ok());
  ASSERT_EQ(studio_.run_state().growthHistory.size(), 2u);
  // x2 matches no earlier item by id, so it is placed at the head.
  EXPECT_EQ(studio_.run_state().growthHistory[0]["id"], "x2");
}

// With no checks the first sorted pillar leads. After a map update judges every node of the last
// pillar at 0.2 over three quizzes, a day call that has a time moves both the priority axis and
// the focus to that pillar.
TEST_F(StudioGrowth, TheDayFocusFollowsTheGrowthMapsJudgmentOfEachPillar) {
  // Without checks every pillar is uncalibrated: the first one leads.
  const Json before = studio_growth::day(studio_, day_args("2026-06-15"));
  const std::vector<const Json*> pillars = studio_.bundle("communication")->sorted_pillars();
  ASSERT_GT(pillars.size(), 1u);
  EXPECT_EQ(before["priorityAxis"]["id"], (*pillars.front())["id"]);

  // Checks judged the last pillar weak: it becomes the day's focus.
  const Json& weak = (*pillars.back())["id"];
  Json nodes = Json::array();
  for (const auto& node : studio_.bundle("communication")->nodes()) {
    if (node["pillarId"] != weak) continue;
    nodes.push_back({{"id", node["id"]}, {"judgmentScore", 0.2}, {"evidenceSummary", {{"quizCount", 3}}}});
  }
  ASSERT_TRUE(studio_sync::apply_map(studio_, Json{{"map", {{"nodes", nodes}}}, {"now", kT0}}).ok());
  Json args = day_args("2026-06-15");
  // Without `now` the day does not read the growth map, so the update would not show.
  args["now"] = kT0;
  const Json after = studio_growth::day(studio_, args);
  EXPECT_EQ(after["priorityAxis"]["id"], weak);
  EXPECT_EQ(after["focusAxis"]["id"], weak);
}

// Two calls 30 s apart within one minute give equal plans. After a backend plan is set, the same
// minute shows its primary slot with the sent 99 minutes capped at 8.
TEST_F(StudioGrowth, TheDailyPlanIsCachedPerMinuteAndTheBackendPrimarySlotWins) {
  const Json local = studio_growth::daily_plan(studio_, Json{{"now", kT0}});
  EXPECT_EQ(local["source"], "local");
  EXPECT_EQ(studio_growth::daily_plan(studio_, Json{{"now", kT0 + 30000}}), local);
  studio_growth::set_backend_daily_plan(
      studio_, Json{{"plan", {{"primarySlot", {{"title", "From the server"}, {"estimatedMinutes", 99}}}}}});
  const Json backend = studio_growth::daily_plan(studio_, Json{{"now", kT0}});
  EXPECT_EQ(backend["source"], "backend");
  EXPECT_EQ(backend["primarySlot"]["title"], "From the server");
  EXPECT_EQ(backend["primarySlot"]["estimatedMinutes"], 8);
}

// Blank text is refused and nothing is stored. Two imports of the same text under different titles
// are both kept, the later one first.
TEST_F(StudioGrowth, AnUnusableSourceIsRefusedAndNothingIsStored) {
  const Result<Json> refused = studio_growth::import_source(studio_, Json{{"rawSampleText", "   "}, {"now", kT0}});
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(studio_.vault().value("byodSources").empty());
  const Result<Json> first = studio_growth::import_source(
      studio_, Json{{"title", "A"}, {"rawSampleText", "Chapter 1 x\nChapter 2 y"}, {"now", kT0}});
  const Result<Json> second = studio_growth::import_source(
      studio_, Json{{"title", "B"}, {"rawSampleText", "Chapter 1 x\nChapter 2 y"}, {"now", kT0 + 1}});
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  ASSERT_EQ(studio_.vault().value("byodSources").size(), 2u);
  EXPECT_EQ(studio_.vault().value("byodSources")[0]["title"], "B");
}

}  // namespace
}  // namespace studio
