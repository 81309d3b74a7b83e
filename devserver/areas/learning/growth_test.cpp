// Daily growth over HTTPS: the day's plan per direction on the edition's
// calendar, records with revisions applied once per operation id, the
// record history, refused saves, and the daily practice plan for a guest
// and for a learner enrolled in camps.
#include "account_helpers.h"
#include "areas/camps/camp_test_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace studio::devserver {
namespace {

using namespace testing;

// Prefix shared by the mobile growth routes.
const std::string kGrowth = "/api/mobile/v1/growth";

// Wall-clock milliseconds, used only to turn a wanted instant into a clock offset.
long long real_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Puts the server's clock at `epoch_ms`.
void set_clock(const TestBackend& s, long long epoch_ms) {
  // The server takes an offset from real time, so its clock reads epoch_ms plus the time that
  // passes after this call.
  s.post("/test-control/clock", {{"offsetMs", epoch_ms - real_now_ms()}});
}

// At 10:00 UTC it is 18:00 in UTC+8, the same calendar day in both zones, so the expected local
// date does not depend on the zone.
const long long k20261215T10Z = 1'797'328'800'000;  // 2026-12-15T10:00:00Z, 18:00 in UTC+8

// Every call sends the same operation id, which shows that a repeated today request returns the
// stored plan and does not make a new one.
Json today(const TestBackend& s, const std::string& token, Json body = Json::object()) {
  body["operationId"] = "op-today";
  const HttpAnswer a = s.post(kGrowth + "/plans/today", body, token);
  EXPECT_EQ(a.status, 200) << a.body;
  return a.json()["view"];
}

// Returns the raw answer so callers can check refusals as well as successes.
HttpAnswer save(const TestBackend& s, const std::string& token, const std::string& plan, Json body) {
  return s.post(kGrowth + "/plans/" + plan + "/records", body, token);
}

TEST(Growth, ADaysPlanTakesRecordsWithRevisionsAndListsThemNewestFirst) {
  TestBackend s;
  set_clock(s, k20261215T10Z);
  const std::string token = access_token(register_account(s, "gr@example.com"));

  // With no preference the plan follows the day's direction; asking again must return the same
  // plan id.
  const Json first = today(s, token);
  const std::string first_id = first["plan"]["id"];
  EXPECT_EQ(first["plan"]["localDate"], "2026-12-15");
  EXPECT_EQ(today(s, token)["plan"]["id"], first_id) << "one plan per day and direction";

  // On 2026-12-15 (day index 2053) boundary reads its second situation.
  const Json view = today(s, token, {{"preferredDirectionId", "communication:boundary"}});
  const Json& plan = view["plan"];
  EXPECT_EQ(plan["directionId"], "communication:boundary");
  ASSERT_EQ(plan["tasks"].size(), 2u) << view.dump();
  // The first task is the reading with its judgment question, the second the expression exercise.
  const std::string reading = plan["tasks"][0]["id"], writing = plan["tasks"][1]["id"];
  EXPECT_EQ(reading, "comm.boundary.1.read");
  EXPECT_EQ(plan["tasks"][0]["judgment"]["options"][1]["id"], "b");
  // After boundary was asked for, a request with no preference returns the boundary plan again.
  EXPECT_EQ(today(s, token)["plan"]["id"], plan["id"]) << "the direction asked for last stays today's";
  const std::string id = plan["id"];

  // No expectedRevision is sent, and the stored record starts at revision 1.
  const HttpAnswer chosen =
      save(s, token, id, {{"kind", "reading"}, {"taskId", reading}, {"optionId", "b"}, {"operationId", "op-1"}});
  ASSERT_EQ(chosen.status, 200) << chosen.body;
  const Json& record = chosen.json()["record"];
  EXPECT_EQ(record["revision"], 1);
  EXPECT_EQ(record["planLocalDate"], "2026-12-15");
  EXPECT_EQ(record["directionId"], "communication:boundary");
  // Once answered, the reading record carries the reference option and its explanation.
  EXPECT_FALSE(string_or(record, "referenceOptionId").empty());
  EXPECT_FALSE(string_or(record, "explanation").empty());
  EXPECT_EQ(chosen.json()["progress"]["completedCount"], 1);

  // The same operation again changes nothing; a stale revision is a conflict.
  const HttpAnswer repeated =
      save(s, token, id, {{"kind", "reading"}, {"taskId", reading}, {"optionId", "b"}, {"operationId", "op-1"}});
  // Reusing op-1 with the same body returns the stored record unchanged.
  EXPECT_EQ(repeated.json()["record"], record);
  const HttpAnswer stale =
      save(s, token, id, {{"kind", "reading"}, {"taskId", reading}, {"optionId", "a"}, {"operationId", "op-2"}});
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.code(), "GROWTH_REVISION_CONFLICT");
  EXPECT_EQ(stale.json()["error"]["current"]["optionId"], "b");
  const HttpAnswer changed = save(s, token, id,
                                  {{"kind", "reading"}, {"taskId", reading}, {"optionId", "a"},
                                   {"expectedRevision", 1}, {"operationId", "op-3"}});
  EXPECT_EQ(changed.json()["record"]["revision"], 2);

  // Moving the clock a minute between saves keeps the newest-first order free of ties.
  s.post("/test-control/clock", {{"advanceMs", 60'000}});
  const HttpAnswer written = save(s, token, id, {{"kind", "expression"}, {"taskId", writing}, {"text", "今晚没法加班。"}});
  // Both tasks now have records, so the plan counts as completed.
  EXPECT_EQ(written.json()["progress"]["completed"], true) << written.body;
  s.post("/test-control/clock", {{"advanceMs", 60'000}});
  EXPECT_EQ(save(s, token, id, {{"kind", "discovery-note"}, {"text", "今天说出口了。"}}).json()["progress"]["noteWritten"],
            true);

  const Json items = s.get(kGrowth + "/records?limit=50", token).json()["items"];
  // Three records rather than four, because the revised reading remains one record.
  ASSERT_EQ(items.size(), 3u) << items.dump();
  EXPECT_EQ(items[0]["kind"], "discovery-note");
  EXPECT_EQ(items[2]["kind"], "reading");
  EXPECT_EQ(s.get(kGrowth + "/records?limit=0", token).json()["items"].size(), 1u) << "limit clamps to 1..50";
  EXPECT_EQ(today(s, token)["records"].size(), 3u);
  // The boundary plan differs from the first plan, so the day's direction was not boundary.
  EXPECT_NE(first_id, id);
  // With no limit given, the default cap applies.
  EXPECT_EQ(s.get(kGrowth + "/records", token).json()["items"].size(), 3u);
}

TEST(Growth, RefusedSavesChangeNothing) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "gx@example.com"));
  const std::string other = access_token(register_account(s, "gy@example.com"));
  const Json plan = today(s, token)["plan"];
  const std::string id = plan["id"], reading = plan["tasks"][0]["id"], writing = plan["tasks"][1]["id"];
  // One accepted save puts op-a in use and leaves exactly one record behind.
  ASSERT_EQ(save(s, token, id, {{"kind", "reading"}, {"taskId", reading}, {"optionId", "a"}, {"operationId", "op-a"}})
                .status,
            200);
  struct Case {
    const char* name;
    Json body;
    std::string token;
    const char* code;
  };
  const Case cases[] = {
      {"another account's plan", {{"kind", "expression"}, {"taskId", writing}, {"text", "x"}}, other, "NOT_FOUND"},
      {"no token", {{"kind", "expression"}, {"taskId", writing}, {"text", "x"}}, "", "UNAUTHORIZED"},
      {"unknown kind", {{"kind", "poem"}, {"taskId", writing}, {"text", "x"}}, token, "INVALID_BODY"},
      {"task of another kind", {{"kind", "expression"}, {"taskId", reading}, {"text", "x"}}, token, "INVALID_BODY"},
      {"option not offered", {{"kind", "reading"}, {"taskId", reading}, {"optionId", "z"}, {"expectedRevision", 1}},
       token, "INVALID_BODY"},
      {"blank text", {{"kind", "expression"}, {"taskId", writing}, {"text", " \n"}}, token, "INVALID_BODY"},
      {"text too long", {{"kind", "discovery-note"}, {"text", std::string(4001, 'x')}}, token, "INVALID_BODY"},
      {"text not a text", {{"kind", "discovery-note"}, {"text", 5}}, token, "INVALID_BODY"},
      {"operation id used for another save", {{"kind", "expression"}, {"taskId", writing}, {"text", "x"}, {"operationId", "op-a"}},
       token, "GROWTH_OPERATION_CONFLICT"},
  };
  for (const auto& c : cases) EXPECT_EQ(save(s, c.token, id, c.body).code(), c.code) << c.name;
  // None of the refused saves left a record, and the other account still has none.
  EXPECT_EQ(s.get(kGrowth + "/records", token).json()["items"].size(), 1u);
  EXPECT_EQ(s.get(kGrowth + "/records", other).json()["items"].size(), 0u);
  EXPECT_EQ(s.post(kGrowth + "/plans/today", {{"preferredDirectionId", "communication:poetry"}}, token).code(),
            "INVALID_BODY");
}

TEST(Growth, TheDailyPracticePlanAnswersGuestsFromTheirEvidence) {
  TestBackend s;
  RequestOptions guest;
  // The anonymous session header is what identifies the guest.
  guest.headers = {{"X-Anonymous-Session-Id", "guest-daily-1"}};
  const HttpAnswer a = s.request("/api/v2/daily-growth?trackId=communication&locale=zh-Hans", guest);
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.json()["globalBudgetMinutesCap"], 8);
  const Json& slot = a.json()["primarySlot"];
  ASSERT_TRUE(slot.is_object()) << a.body;
  EXPECT_EQ(slot["estimatedMinutes"], 5);
  EXPECT_FALSE(string_or(slot, "nodeTitle").empty());
  EXPECT_FALSE(string_or(slot, "coachingAnchor").empty());
  // "%20" is a space, so the track id fails plausible_id.
  EXPECT_EQ(s.request("/api/v2/daily-growth?trackId=bad%20id", guest).code(), "TRACK_NOT_FOUND");
  // Without the header or a token the route refuses the caller.
  EXPECT_EQ(s.get("/api/v2/daily-growth?trackId=communication").code(), "ANONYMOUS_SESSION_REQUIRED");
}

TEST(Growth, TheDailyPracticePlanLeadsWithTheCampsTheLearnerIsEnrolledIn) {
  TestBackend s;
  const std::string plan = "/api/v2/daily-growth?trackId=communication&locale=zh-Hans";
  const auto primary = [&](const Learner& l) { return s.get(plan, l.token).json()["primarySlot"]; };
  const Json cohort = make_cohort(s, "graceful-refusal-7d", 0);
  // The camp's nodes; the enrolled learner's primary slot must be one of them.
  const std::set<std::string> camp_nodes = {"comm.boundary.work-overload", "comm.boundary.acquaintance-no",
                                            "comm.request.social-money-ask", "comm.boundary.risk-pushback"};

  const Learner enrolled = sign_up(s, "enrolled@example.com");
  // Granting with the cohort's id makes an enrolment that enrolled_camp_ids counts.
  grant(s, enrolled, "graceful-refusal-7d", string_or(cohort, "cohortId"));
  const Json slot = primary(enrolled);
  EXPECT_EQ(string_or(slot, "routeKind"), "camp_lesson_attempt") << slot.dump();
  EXPECT_TRUE(camp_nodes.count(string_or(slot, "nodeId"))) << slot.dump();

  // Owning a camp without a cohort, or nothing at all, leads elsewhere.
  const Learner owner = sign_up(s, "owner@example.com");
  grant(s, owner, "graceful-refusal-7d");
  const Learner newcomer = sign_up(s, "newcomer@example.com");
  // A grant without a cohort, like having no grant, must not lead to a camp lesson.
  for (const Learner* l : {&owner, &newcomer}) EXPECT_NE(string_or(primary(*l), "routeKind"), "camp_lesson_attempt");
}

}  // namespace
}  // namespace studio::devserver
