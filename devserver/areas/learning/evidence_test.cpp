// Evidence over HTTPS: the learner map the backend answers equals the one
// the client core's own replay of the same events gives; batches are
// idempotent per operation id and per idempotency key; guest evidence moves
// to an account at sign-in; bad events change nothing.
#include "account_helpers.h"

#include "api/dispatcher.h"
#include "api/embedded_content.h"
#include "areas/learning/learner_map.h"
#include "engine/iso_time.h"
#include "engine/learner_records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace studio::devserver {
namespace {

using namespace testing;

// Local event i is dated this plus i × 2000 ms.
const long long kStart = 1'780'000'000'000;  // the local events' first time

// Local-form events, as the studio's reducer records them.
std::vector<Json> local_events() {
  // For example, at(3) formats kStart + 6000 as ISO text.
  auto at = [](int i) { return format_iso_ms(static_cast<double>(kStart + i * 2000)); };
  return {
      {{"operationId", "op-1"}, {"eventKind", "explore_card"}, {"trackId", "communication"}, {"nodeId", "comm.expression.exec-brief"},
       {"createdAt", at(0)}, {"cardId", "comm.card.expression-0"}, {"modality", "binary_swipe"}, {"rawInputU", 1},
       {"activeDwellMs", 4200}, {"afkCount", 0}, {"postAfkMs", 0}},
      {{"operationId", "op-2"}, {"eventKind", "explore_card"}, {"trackId", "communication"}, {"nodeId", "comm.expression.exec-brief"},
       {"createdAt", at(1)}, {"cardId", "comm.card.expression-5"}, {"modality", "spectrum_slider"}, {"rawInputU", 0.25},
       {"activeDwellMs", 6100}, {"afkCount", 1}, {"postAfkMs", 900}, {"wallDwellMs", 22000}},
      {{"operationId", "op-3"}, {"eventKind", "explore_card"}, {"trackId", "communication"}, {"nodeId", "comm.expression.exec-brief"},
       {"createdAt", at(2)}, {"cardId", "comm.card.exec-brief.duel-1"}, {"modality", "pairwise_duel"}, {"rawInputU", 0},
       {"duelPresentedSlot", "top"}, {"activeDwellMs", 3000}, {"afkCount", 0}, {"postAfkMs", 0}},
      {{"operationId", "op-4"}, {"eventKind", "explore_card"}, {"trackId", "communication"}, {"nodeId", "comm.expression.plain-translation"},
       {"createdAt", at(3)}, {"cardId", "comm.card.expression-1"}, {"modality", "binary_swipe"}, {"rawInputU", 0},
       {"activeDwellMs", 5000}, {"afkCount", 0}, {"postAfkMs", 0}},
      {{"operationId", "op-5"}, {"eventKind", "quiz_batch"}, {"trackId", "communication"}, {"nodeId", "comm.expression.exec-brief"},
       {"createdAt", at(4)}, {"sessionId", "quiz-1"}, {"quizScene", "diagnostic"},
       {"quizAnswers", {{{"questionId", "comm.quiz.expression-q01"}, {"selectedOptionIds", {"b"}}}}}},
      {{"operationId", "op-6"}, {"eventKind", "user_override"}, {"trackId", "communication"}, {"nodeId", "comm.expression.group-converge"},
       {"createdAt", at(5)}, {"overrideSlot", "desire"}, {"overrideValue", 0.8}},
      {{"operationId", "op-7"}, {"eventKind", "negative_feedback"}, {"trackId", "communication"}, {"nodeId", "comm.expression.plain-translation"},
       {"createdAt", at(6)}, {"feedbackAction", "SHOW_LESS_TOPIC"}, {"cardId", "comm.card.expression-1"}, {"targetItemId", ""}},
      {{"operationId", "op-8"}, {"eventKind", "want_camp_vote"}, {"trackId", "communication"}, {"nodeId", "comm.expression.exec-brief"},
       {"createdAt", at(7)}},
  };
}

// The wire form the client sends (its flush serialiser, written out here).
Json to_wire(const Json& e, long long send_ms) {
  Json w = Json::object();
  w["operationId"] = e["operationId"];
  w["eventKind"] = e["eventKind"];
  // The offset is the event's age at send time, clamped to 0. For an event at kStart + 2000 sent
  // at kStart + 10000 it is 8000.
  w["clientOffsetMs"] = std::max<double>(0, static_cast<double>(send_ms) - *parse_iso_ms(e["createdAt"].get<std::string>()));
  const std::string kind = e["eventKind"];
  auto copy = [&](const char* from, const char* to) {
    if (e.contains(from)) w[to] = e[from];
  };
  copy("nodeId", "nodeId");
  if (kind == "explore_card") {
    copy("cardId", "cardId");
    // The wire names differ from the local ones: rawInputU becomes rawValue, quizScene becomes
    // scene, quizAnswers becomes answers, and feedbackAction becomes negativeAction.
    copy("rawInputU", "rawValue");
    for (const char* k : {"duelPresentedSlot", "activeDwellMs", "wallDwellMs", "idleTailExceeded15s", "afkCount", "postAfkMs"}) copy(k, k);
  } else if (kind == "quiz_batch") {
    copy("sessionId", "sessionId");
    copy("quizScene", "scene");
    copy("quizAnswers", "answers");
  } else if (kind == "negative_feedback") {
    copy("cardId", "cardId");
    copy("feedbackAction", "negativeAction");
    w["targetItemType"] = "explore_card";
    // The target is always the card, and the local targetItemId is ignored. A want_camp_vote event
    // carries only the common members and nodeId.
    w["targetItemId"] = e["cardId"];
  } else if (kind == "user_override") {
    for (const char* k : {"overrideSlot", "overrideValue"}) copy(k, k);
  }
  return w;
}

Json batch_body(const std::vector<Json>& events, long long send_ms) {
  Json wire = Json::array();
  for (const auto& e : events) wire.push_back(to_wire(e, send_ms));
  // Every batch is for the communication track, whatever track the events name.
  return Json{{"trackId", "communication"}, {"locale", "zh-Hans"}, {"events", wire}};
}

// The client's map: the core's ingestEvents over the local events (the
// want-camp vote is set directly on the node, as the client does).
Json client_map(const std::vector<Json>& events) {
  // The client's clock is fixed at a minute after the first event, so the result does not depend
  // on the real time.
  Json ingest = Json{{"bundle", *parse_json(*embedded_content("tracks/communication.json"))},
                     {"trackId", "communication"},
                     {"events", Json::array()},
                     {"now", kStart + 60'000}};
  for (const auto& e : events) ingest["events"].push_back(e);
  // call_json runs the core's ingestEvents over the local-form events, not the wire form.
  Json result = call_json("ingestEvents", ingest);
  EXPECT_EQ(result["ok"], true) << result.dump();
  TrackState track = track_from_json(result["value"], "communication");
  // The map is built with no kernel, because only the node, summary and style parts are compared.
  return learning::learner_map_json(track, nullptr);
}

void expect_same_nodes(const Json& server, const Json& client) {
  ASSERT_EQ(server["nodes"].size(), client["nodes"].size()) << server.dump() << "\n" << client.dump();
  for (size_t i = 0; i < client["nodes"].size(); ++i) {
    const Json& c = client["nodes"][i];
    const Json* s = nullptr;
    // Server nodes are looked up by id, so the two maps may list their nodes in different orders.
    for (const auto& n : server["nodes"]) {
      if (n["id"] == c["id"]) s = &n;
    }
    ASSERT_NE(s, nullptr) << c["id"];
    // Only keys present in the client node are checked, so the server may add keys. Numbers must
    // agree within 1e-9 and other values must be equal.
    for (const auto& [key, value] : c.items()) {
      if (value.is_number()) {
        ASSERT_TRUE((*s)[key].is_number()) << c["id"] << " " << key;
        EXPECT_NEAR((*s)[key].get<double>(), value.get<double>(), 1e-9) << c["id"] << " " << key;
      } else {
        EXPECT_EQ((*s)[key], value) << c["id"] << " " << key;
      }
    }
  }
  EXPECT_EQ(server["summary"]["totalSwipes"], client["summary"]["totalSwipes"]);
  ASSERT_EQ(server["styles"].size(), client["styles"].size());
  // Styles are compared by position, so both sides must list them in the same order.
  for (size_t i = 0; i < client["styles"].size(); ++i) {
    EXPECT_EQ(server["styles"][i]["id"], client["styles"][i]["id"]);
    EXPECT_NEAR(server["styles"][i]["value"].get<double>(), client["styles"][i]["value"].get<double>(), 1e-9);
  }
}

// Batches are dated from the backend's test clock, so that offsets are measured against the
// server's own now.
long long server_now(const TestBackend& s) { return integer_or(s.get("/test-control/clock").json(), "nowMs", 0); }

TEST(Evidence, TheBackendMapEqualsTheClientCoresReplayOfTheSameEvents) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "ev@example.com"));
  const std::vector<Json> events = local_events();
  // Two batches, the second one first: the backend orders by time.
  std::vector<Json> early(events.begin(), events.begin() + 4), late(events.begin() + 4, events.end());
  const long long now = server_now(s);
  HttpAnswer second = s.post("/api/v2/evidence/batch", batch_body(late, now), token);
  ASSERT_EQ(second.status, 200) << second.body;
  HttpAnswer first = s.post("/api/v2/evidence/batch", batch_body(early, now), token);
  ASSERT_EQ(first.status, 200) << first.body;
  // All four early events are new, although the late batch was stored before them.
  EXPECT_EQ(first.json()["accepted"], 4);

  // The server dates each event by its arrival minus clientOffsetMs: the
  // client's times plus the transfer time, which no mean depends on.
  const Json server_map = s.get("/api/v2/tracks/communication/map?locale=zh-Hans", token).json();
  expect_same_nodes(server_map, client_map(events));
  // The map returned with the batch must equal the one from the map route.
  expect_same_nodes(first.json()["updatedMap"], client_map(events));
  EXPECT_GT(server_map["summary"]["totalSwipes"].get<long long>(), 0);
}

TEST(Evidence, RepeatedOperationsAndIdempotencyKeysCountOnce) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "re@example.com"));
  // The body holds op-1 and op-4, so the first post stores 2.
  const Json body = batch_body({local_events()[0], local_events()[3]}, server_now(s));
  EXPECT_EQ(s.post("/api/v2/evidence/batch", body, token).json()["accepted"], 2);
  HttpAnswer again = s.post("/api/v2/evidence/batch", body, token);
  // The same operation ids again store nothing, and both count as duplicates.
  EXPECT_EQ(again.json()["accepted"], 0);
  EXPECT_EQ(again.json()["duplicates"], 2);

  RequestOptions keyed;
  keyed.method = "POST";
  keyed.token = token;
  keyed.headers = {{"Idempotency-Key", "6f1c2a9e-1111-4a2b-8c3d-000000000001"}};
  Json with_new = batch_body({local_events()[1]}, server_now(s));
  keyed.body = with_new.dump();
  HttpAnswer a = s.request("/api/v2/evidence/batch", keyed);
  HttpAnswer b = s.request("/api/v2/evidence/batch", keyed);
  EXPECT_EQ(a.json()["accepted"], 1);
  // The second request with the same key and body is not processed again: it returns the first
  // answer, accepted 1, instead of 0.
  EXPECT_EQ(b.json()["accepted"], 1) << "the recorded answer, replayed";
  EXPECT_EQ(b.headers["idempotent-replayed"], "true");
  keyed.body = batch_body({local_events()[2]}, server_now(s)).dump();
  // Reusing the key with a different body is refused.
  EXPECT_EQ(s.request("/api/v2/evidence/batch", keyed).code(), "IDEMPOTENCY_KEY_REUSED");
  Json mismatched = with_new;
  // A body key that differs from the header key is refused too.
  mismatched["idempotencyKey"] = "another-key";
  keyed.body = mismatched.dump();
  EXPECT_EQ(s.request("/api/v2/evidence/batch", keyed).code(), "IDEMPOTENCY_KEY_MISMATCH");
  // Only op-1, op-4 and op-2 were stored. op-3 was never accepted.
  EXPECT_EQ(s.get("/api/v2/tracks/communication/map", token).json()["summary"]["eventCount"], 3);
}

TEST(Evidence, GuestEvidenceAndKernelMoveToTheAccountAtSignIn) {
  TestBackend s;
  RequestOptions guest;
  guest.method = "POST";
  guest.headers = {{"X-Anonymous-Session-Id", "0b9f3c4e-5d6a-4b7c-8d9e-0123456789ab"}};
  Json body = batch_body({local_events()[0], local_events()[1]}, server_now(s));
  // The patch rides along with the guest's batch, so the guest gets a kernel as well as op-1 and
  // op-2.
  body["personKernelPatch"] = {{"activeRoles", {"partner", "workplace"}}, {"mutedRoles", Json::array()}};
  guest.body = body.dump();
  ASSERT_EQ(s.request("/api/v2/evidence/batch", guest).status, 200);

  const Json session = register_account(s, "gm@example.com");
  const std::string token = access_token(session);
  // The account already holds one of the two operations.
  s.post("/api/v2/evidence/batch", batch_body({local_events()[0]}, server_now(s)), token);
  RequestOptions merge;
  merge.method = "POST";
  merge.token = token;
  merge.headers = guest.headers;
  merge.body = Json{{"guestSessionId", "0b9f3c4e-5d6a-4b7c-8d9e-0123456789ab"}}.dump();
  HttpAnswer merged = s.request("/api/v2/evidence/merge-guest", merge);
  ASSERT_EQ(merged.status, 200) << merged.body;
  // Only op-2 moves, because the account already holds op-1.
  EXPECT_EQ(merged.json()["mergedCount"], 1);
  const Json map = s.get("/api/v2/tracks/communication/map", token).json();
  // op-1 from the account plus op-2 from the guest make two events.
  EXPECT_EQ(map["summary"]["eventCount"], 2);
  EXPECT_EQ(map["personKernel"]["activeRoles"], Json::array({"partner", "workplace"}));
  // The tracks route returns the kernel too, with the roles confirmed by the guest's patch.
  EXPECT_EQ(s.get("/api/v2/tracks?brand=wexo&locale=zh-Hans", token).json()["personKernel"]["rolesConfirmed"], true);

  RequestOptions guest_map;
  guest_map.headers = guest.headers;
  // The guest's leftover rows were deleted, so the guest's own map is empty.
  EXPECT_EQ(s.request("/api/v2/tracks/communication/map", guest_map).json()["summary"]["eventCount"], 0);
}

TEST(Evidence, BadBatchesAreRefusedWholeAndChangeNothing) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "bb@example.com"));
  const Json good = to_wire(local_events()[0], server_now(s));
  // Builds a batch whose first event is valid, op-4, and whose second is op-1 with one member
  // replaced. A refusal then shows that the valid event was not stored either.
  auto with = [&](const char* key, Json value) {
    Json w = good;
    w[key] = std::move(value);
    return Json{{"trackId", "communication"}, {"events", {to_wire(local_events()[3], server_now(s)), w}}};
  };
  struct Case {
    const char* name;
    Json body;
    const char* code;
  };
  Json too_many = Json{{"trackId", "communication"}, {"events", Json::array()}};
  // 501 copies of one valid event make a batch that is refused.
  for (int i = 0; i < 501; ++i) too_many["events"].push_back(good);
  const std::vector<Case> cases = {
      {"no track", {{"events", Json::array()}}, "INVALID_BODY"},
      {"track with a slash", {{"trackId", "../x"}, {"events", Json::array()}}, "INVALID_BODY"},
      {"events not a list", {{"trackId", "communication"}, {"events", "x"}}, "INVALID_BODY"},
      {"event not an object", {{"trackId", "communication"}, {"events", {1}}}, "INVALID_BODY"},
      {"no operation id", with("operationId", nullptr), "INVALID_BODY"},
      {"kind with spaces", with("eventKind", "explore card"), "INVALID_BODY"},
      {"raw value as text", with("rawValue", "1"), "INVALID_BODY"},
      {"card id as number", with("cardId", 7), "INVALID_BODY"},
      {"offset as text", with("clientOffsetMs", "5"), "INVALID_BODY"},
      {"kernel roles not a list", {{"trackId", "communication"}, {"events", Json::array()}, {"personKernelPatch", {{"activeRoles", "x"}}}}, "INVALID_BODY"},
      {"501 events", too_many, "INVALID_BODY"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.post("/api/v2/evidence/batch", c.body, token).code(), c.code) << c.name;
  // Without a token and without an anonymous session header, a batch is refused.
  EXPECT_EQ(s.post("/api/v2/evidence/batch", batch_body({local_events()[0]}, 0)).code(), "ANONYMOUS_SESSION_REQUIRED");
  EXPECT_EQ(s.get("/api/v2/tracks/communication/map", "at_forged").code(), "UNAUTHORIZED");
  // None of the refused batches stored anything.
  EXPECT_EQ(s.get("/api/v2/tracks/communication/map", token).json()["summary"]["eventCount"], 0);
}

}  // namespace
}  // namespace studio::devserver
