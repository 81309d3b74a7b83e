// Camp directory, access, entitlements and cohort choice over HTTPS: a
// granted camp waits for a cohort, choosing one enrolls exactly once, seats
// and admission are enforced inside the write, and nobody reaches another
// account's entitlement.
#include "areas/camps/camp_test_helpers.h"

#include <gtest/gtest.h>

namespace studio::devserver {
namespace {

using namespace testing;

// The camp most tests drive; the directory lists it first.
const std::string kCamp = "concise-expression-7d";

// Returns the first item whose key equals value, or nullptr when none does.
const Json* find_by(const Json& list, const char* key, const std::string& value) {
  for (const Json& item : list) {
    if (string_or(item, key) == value) return &item;
  }
  return nullptr;
}

TEST(Camps, TheDirectoryListsTheTwelveCampsWithTheirCohortsByStatus) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  // Offsets are days from the server's today: for a seven-day camp, -2 is active, 5 is upcoming
  // and -30 is completed.
  const Json running = make_cohort(s, kCamp, -2);
  const Json upcoming = make_cohort(s, kCamp, 5);
  const Json ended = make_cohort(s, kCamp, -30);

  HttpAnswer a = s.get("/api/mobile/v1/camps?catalog=wexo", ada.token);
  ASSERT_EQ(a.status, 200) << a.body;
  const Json& camps = a.json()["camps"];
  ASSERT_EQ(camps.size(), 12u);
  EXPECT_EQ(camps[0]["slug"], kCamp);
  EXPECT_EQ(camps[0]["title"], "三句话讲透");
  EXPECT_EQ(camps[3]["durationDays"], 14);
  const Json& cohorts = camps[0]["cohorts"];
  ASSERT_EQ(cohorts.size(), 3u);
  EXPECT_EQ((*find_by(cohorts, "cohortId", running["cohortId"]))["status"], "active");
  EXPECT_EQ((*find_by(cohorts, "cohortId", upcoming["cohortId"]))["status"], "upcoming");
  EXPECT_EQ((*find_by(cohorts, "cohortId", ended["cohortId"]))["status"], "completed");
  // A seven-day cohort that started two days ago has its last day at start plus 6, which is today
  // plus 4.
  EXPECT_EQ(running["endDate"], date_in_days(s, 4));

  // An unknown catalog answers with no camps, and a request with no token gets UNAUTHORIZED.
  EXPECT_TRUE(s.get("/api/mobile/v1/camps?catalog=elsewhere", ada.token).json()["camps"].empty());
  EXPECT_EQ(s.get("/api/mobile/v1/camps?catalog=wexo").code(), "UNAUTHORIZED");
}

TEST(Camps, AGrantedCampWaitsForACohortAndChoosingOneEnrollsExactlyOnce) {
  TestBackend s;
  Learner ada = sign_up(s, "ada@example.com");
  const Json ended = make_cohort(s, kCamp, -40);
  const Json running = make_cohort(s, kCamp, -1);
  const Json upcoming = make_cohort(s, kCamp, 6);
  const Json entitlement = grant(s, ada, kCamp);
  const std::string id = entitlement["id"];
  EXPECT_EQ(entitlement["effective"], true);
  EXPECT_TRUE(entitlement["selectedCohort"].is_null());
  // canSelectCohort is true because the running and upcoming cohorts are both open.
  EXPECT_EQ(entitlement["canSelectCohort"], true);
  // With no cohort chosen yet, the access answer holds no camp.
  EXPECT_TRUE(s.get("/api/mobile/v1/me/access", ada.token).json()["access"]["camps"].empty());

  HttpAnswer choices = s.get("/api/mobile/v1/me/entitlements/" + id + "/cohorts", ada.token);
  ASSERT_EQ(choices.status, 200) << choices.body;
  const Json& cohorts = choices.json()["cohorts"];
  // The ended cohort is dropped. The running one comes first because selectable_cohorts reverses
  // the newest-first order.
  ASSERT_EQ(cohorts.size(), 2u) << "an ended cohort cannot be joined";
  EXPECT_EQ(cohorts[0]["cohortId"], running["cohortId"]) << "soonest first";
  EXPECT_EQ(cohorts[0]["admissionStatus"], "open");
  // 30 is the default capacity with no seat taken.
  EXPECT_EQ(cohorts[0]["remainingSeats"], 30);
  EXPECT_EQ(cohorts[1]["cohortId"], upcoming["cohortId"]);

  const std::string path = "/api/mobile/v1/me/entitlements/" + id + "/select-cohort";
  // Here the idempotency key travels in the body.
  const Json body{{"cohortId", upcoming["cohortId"]}, {"idempotencyKey", "pick-1"}};
  HttpAnswer chosen = s.post(path, body, ada.token);
  ASSERT_EQ(chosen.status, 200) << chosen.body;
  EXPECT_EQ(chosen.json()["entitlement"]["selectedCohort"]["id"], upcoming["cohortId"]);
  // The same body and key give an identical answer, marked as replayed.
  HttpAnswer replay = s.post(path, body, ada.token);
  EXPECT_EQ(replay.body, chosen.body);
  EXPECT_EQ(replay.headers["idempotent-replayed"], "true");
  // The same key with a different body is refused.
  EXPECT_EQ(s.post(path, {{"cohortId", running["cohortId"]}, {"idempotencyKey", "pick-1"}}, ada.token).code(),
            "IDEMPOTENCY_KEY_REUSED");
  // Without a key, choosing a different cohort runs into the earlier choice. The ended cohort also
  // reports COHORT_ALREADY_SELECTED, so that check is made before the completed one.
  EXPECT_EQ(s.post(path, {{"cohortId", running["cohortId"]}}, ada.token).code(), "COHORT_ALREADY_SELECTED");
  // Repeating the current choice succeeds and changes nothing.
  EXPECT_EQ(s.post(path, {{"cohortId", upcoming["cohortId"]}}, ada.token).status, 200) << "the same choice again";
  EXPECT_EQ(s.post(path, {{"cohortId", ended["cohortId"]}}, ada.token).code(), "COHORT_ALREADY_SELECTED");

  HttpAnswer access_answer = s.get("/api/mobile/v1/me/access", ada.token);
  ASSERT_EQ(access_answer.status, 200) << access_answer.body;
  const Json access = access_answer.json()["access"];
  ASSERT_EQ(access["camps"].size(), 1u);
  const Json& camp = access["camps"][0];
  EXPECT_EQ(camp["programSlug"], kCamp);
  EXPECT_EQ(camp["cohortId"], upcoming["cohortId"]);
  EXPECT_EQ(camp["programTitle"], "三句话讲透");
  EXPECT_EQ(camp["enrollmentStatus"], "active");
  EXPECT_EQ(camp["paidAccess"], true);
  // Paid access is granted, but content stays unavailable until the start date.
  EXPECT_EQ(camp["contentAvailable"], false) << "the cohort has not started";
  EXPECT_EQ(camp["phase"], "upcoming");
  ASSERT_EQ(access["ai"]["scopes"].size(), 1u);
  EXPECT_EQ(access["ai"]["scopes"][0]["scopeId"], "camp:" + string_or(upcoming, "cohortId"));
  // No coach message has been sent yet, so the whole monthly quota remains.
  EXPECT_EQ(access["ai"]["scopes"][0]["quota"]["remaining"], access["ai"]["scopes"][0]["quota"]["limit"]);
  // Index 1 is the upcoming cohort in soonest-first order, and ada's choice took one of its 30
  // seats.
  EXPECT_EQ(s.get("/api/mobile/v1/me/entitlements/" + id + "/cohorts", ada.token).json()["cohorts"][1]["remainingSeats"],
            29);
  const Json listed = s.get("/api/mobile/v1/me/entitlements", ada.token).json()["entitlements"];
  ASSERT_EQ(listed.size(), 1u);
  // canSelectCohort turns false once a cohort is chosen.
  EXPECT_EQ(listed[0]["canSelectCohort"], false);

  // Starting day: the cohort turns active and its content available.
  advance_days(s, 6, {&ada});
  // Six days on, now falls on the upcoming cohort's start date, past its local midnight, so the
  // phase is active. advance_days has also refreshed ada's token.
  const Json later = s.get("/api/mobile/v1/me/access", ada.token).json()["access"]["camps"][0];
  EXPECT_EQ(later["phase"], "active");
  EXPECT_EQ(later["contentAvailable"], true);
}

TEST(Camps, SeatsAdmissionAndProgramAreCheckedWhenChoosing) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const Learner bo = sign_up(s, "bo@example.com");
  // A one-seat cohort, a closed one and one of another camp, all upcoming.
  const Json small = make_cohort(s, kCamp, 2, {{"capacity", 1}});
  const Json closed = make_cohort(s, kCamp, 3, {{"admission", "closed"}});
  const Json other = make_cohort(s, "graceful-refusal-7d", 2);
  const std::string ada_id = grant(s, ada, kCamp)["id"];
  const std::string bo_id = grant(s, bo, kCamp)["id"];
  auto choose = [&](const Learner& who, const std::string& entitlement, const Json& cohort) {
    return s.post("/api/mobile/v1/me/entitlements/" + entitlement + "/select-cohort", {{"cohortId", cohort["cohortId"]}},
                  who.token);
  };
  EXPECT_EQ(choose(ada, ada_id, small).status, 200);
  // ada already holds the only seat.
  EXPECT_EQ(choose(bo, bo_id, small).code(), "COHORT_FULL");
  EXPECT_EQ(choose(bo, bo_id, closed).code(), "COHORT_NOT_SELECTABLE");
  // A cohort of another program cannot serve this entitlement.
  EXPECT_EQ(choose(bo, bo_id, other).code(), "COHORT_NOT_SELECTABLE");
  EXPECT_EQ(choose(bo, bo_id, {{"cohortId", "coh_nothing"}}).code(), "COHORT_NOT_FOUND");
  // Nobody reaches another account's entitlement.
  EXPECT_EQ(choose(bo, ada_id, small).code(), "ENTITLEMENT_NOT_FOUND");
  EXPECT_EQ(s.get("/api/mobile/v1/me/entitlements/" + ada_id + "/cohorts", bo.token).code(), "ENTITLEMENT_NOT_FOUND");
  // bo's entitlement stays unchosen after every refusal.
  const Json bo_entitlement = s.get("/api/mobile/v1/me/entitlements", bo.token).json()["entitlements"][0];
  EXPECT_TRUE(bo_entitlement["selectedCohort"].is_null());
  EXPECT_EQ(bo_entitlement["canSelectCohort"], false) << "no open cohort with a seat is left";
}

TEST(Camps, HostileInputGetsItsCodeAndChangesNothing) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const Json cohort = make_cohort(s, kCamp, 1);
  const std::string id = grant(s, ada, kCamp)["id"];
  const std::string select = "/api/mobile/v1/me/entitlements/" + id + "/select-cohort";
  struct Case {
    std::string method, path;
    Json body;
    bool with_token;
    const char* code;
  };
  // Each case names its expected error code. Cases with with_token false are sent without a token,
  // which the account routes refuse but the test-control routes still process.
  const std::vector<Case> cases = {
      {"GET", "/api/mobile/v1/me/access", nullptr, false, "UNAUTHORIZED"},
      {"GET", "/api/mobile/v1/me/entitlements", nullptr, false, "UNAUTHORIZED"},
      {"POST", select, {{"cohortId", cohort["cohortId"]}}, false, "UNAUTHORIZED"},
      {"POST", select, Json::object(), true, "INVALID_BODY"},
      {"POST", select, {{"cohortId", 42}}, true, "INVALID_BODY"},
      {"POST", select, {{"cohortId", std::string(65, 'c')}}, true, "INVALID_BODY"},
      {"POST", select, {{"cohortId", "' OR 1=1 --"}}, true, "COHORT_NOT_FOUND"},
      {"POST", select, "[1]"_json, true, "INVALID_BODY"},
      {"POST", select, {{"cohortId", cohort["cohortId"]}, {"idempotencyKey", "bad key with spaces"}}, true,
       "INVALID_BODY"},
      {"POST", "/api/mobile/v1/me/entitlements/ent_x%27--/select-cohort", {{"cohortId", cohort["cohortId"]}}, true,
       "ENTITLEMENT_NOT_FOUND"},
      {"GET", "/api/mobile/v1/me/entitlements/%00/cohorts", nullptr, true, "NOT_FOUND"},
      {"DELETE", "/api/mobile/v1/me/access", nullptr, true, "METHOD_NOT_ALLOWED"},
      {"POST", "/test-control/cohorts", {{"programSlug", kCamp}, {"startDate", "2026-02-30"}}, false, "INVALID_BODY"},
      {"POST", "/test-control/cohorts", {{"programSlug", "no-such-camp"}, {"startDate", "2026-03-02"}}, false,
       "CAMP_NOT_FOUND"},
      {"POST", "/test-control/cohorts", {{"programSlug", kCamp}, {"startDate", "2026-03-02"}, {"firstDayIndex", 2}}, false,
       "INVALID_BODY"},
  };
  for (const auto& c : cases) {
    HttpAnswer a = s.send(c.method, c.path, c.body, c.with_token ? ada.token : "");
    EXPECT_EQ(a.code(), c.code) << c.method << " " << c.path << " " << c.body.dump() << " -> " << a.body;
  }
  RequestOptions mismatch;
  mismatch.method = "POST";
  mismatch.token = ada.token;
  mismatch.body = Json{{"cohortId", cohort["cohortId"]}, {"idempotencyKey", "a"}}.dump();
  mismatch.headers = {{"Idempotency-Key", "b"}};
  // A body key that differs from the header key is refused as a mismatch.
  EXPECT_EQ(s.request(select, mismatch).code(), "IDEMPOTENCY_KEY_MISMATCH");
  // Still no cohort chosen, and only the two cohorts exist.
  EXPECT_TRUE(s.get("/api/mobile/v1/me/entitlements", ada.token).json()["entitlements"][0]["selectedCohort"].is_null());
  // The rejected test-control posts made no cohort, so kCamp lists only the one made at the start.
  EXPECT_EQ(s.get("/api/mobile/v1/camps", ada.token).json()["camps"][0]["cohorts"].size(), 1u);
}

}  // namespace
}  // namespace studio::devserver
