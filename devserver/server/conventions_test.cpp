// The conventions every route shares, over real HTTPS: liveness, the error
// envelope for unknown routes and bad requests, test control's faults,
// clock and its absence from a server started without it.
#include "test_backend.h"

#include <gtest/gtest.h>

namespace studio::devserver {
namespace {

using testing::HttpAnswer;
using testing::RequestOptions;
using testing::TestBackend;

// Checks the status, the body fields and the exact JSON content type. When the status is not 200,
// a.error explains the transport failure.
TEST(Conventions, LivenessAnswersOverVerifiedTlsOnTheEditionHost) {
  TestBackend server;
  HttpAnswer a = server.get("/api/v1/system/liveness");
  ASSERT_EQ(a.status, 200) << a.error;
  EXPECT_EQ(a.json()["ok"], true);
  EXPECT_EQ(a.json()["status"], "alive");
  EXPECT_FALSE(string_or(a.json(), "releaseSha").empty());
  EXPECT_EQ(a.headers["content-type"], "application/json; charset=utf-8");
}

TEST(Conventions, RequestsOutsideTheRoutesGetTheErrorEnvelope) {
  TestBackend server;
  struct Case {
    const char* name;
    std::string method;
    std::string path;
    std::optional<std::string> body;
    long status;
    const char* code;
  };
  // Each case must produce the full error envelope, with ok false and a non-empty message. The
  // percent cases fail path splitting in the dispatcher. The oversized body is refused by the HTTP
  // layer before any route runs.
  const std::vector<Case> cases = {
      {"unknown path", "GET", "/api/v9/nothing", std::nullopt, 404, "NOT_FOUND"},
      {"known path, wrong method", "DELETE", "/api/v1/system/liveness", std::nullopt, 405, "METHOD_NOT_ALLOWED"},
      {"bad percent escape", "GET", "/api/v1/system/%zz", std::nullopt, 404, "NOT_FOUND"},
      {"encoded slash", "GET", "/api/v1/system%2Fliveness", std::nullopt, 404, "NOT_FOUND"},
      {"body over the cap", "POST", "/api/v1/system/liveness", std::string(kMaxBodyBytes + 1, 'x'), 413,
       "PAYLOAD_TOO_LARGE"},
      {"test control without the switch", "GET", "/test-control/clock", std::nullopt, 404, "NOT_FOUND"},
  };
  // A server without test control, so its clock route must answer like an unknown path.
  TestBackend plain(nullptr, /*test_control=*/false);
  for (const auto& c : cases) {
    RequestOptions o;
    o.method = c.method;
    o.body = c.body;
    HttpAnswer a = plain.request(c.path, o);
    EXPECT_EQ(a.status, c.status) << c.name << " " << a.body;
    EXPECT_EQ(a.code(), c.code) << c.name;
    EXPECT_EQ(a.json()["ok"], false) << c.name;
    EXPECT_FALSE(string_or(object_or_empty(a.json(), "error"), "message").empty()) << c.name;
  }
}

TEST(Conventions, InjectedFaultsHitTheirRouteAsManyTimesAsAsked) {
  TestBackend server;
  // One use only: the first request gets the injected 503 and the next one reaches the route.
  ASSERT_EQ(server.post("/test-control/faults", {{"route", "/api/v1/system/liveness"}, {"status", 503},
                                                 {"code", "RATE_LIMITED"}, {"times", 1}})
                .status,
            200);
  HttpAnswer hit = server.get("/api/v1/system/liveness");
  EXPECT_EQ(hit.status, 503);
  EXPECT_EQ(hit.code(), "RATE_LIMITED");
  EXPECT_EQ(server.get("/api/v1/system/liveness").status, 200);

  // With no count given, this fault stays until cleared. The answer is 200 with an unterminated
  // JSON body, so parsing it yields null.
  server.post("/test-control/faults", {{"route", "/api/v1/system/liveness"}, {"malformedBody", true}});
  HttpAnswer malformed = server.get("/api/v1/system/liveness");
  EXPECT_EQ(malformed.status, 200);
  EXPECT_TRUE(malformed.json().is_null()) << malformed.body;

  // Clears the previous fault first, because matching takes the first fault in insertion order and
  // a leftover one would win.
  server.send("DELETE", "/test-control/faults", nullptr);
  server.post("/test-control/faults", {{"route", "/api/v1/system/liveness"}, {"dropAfterBytes", 5}});
  HttpAnswer dropped = server.get("/api/v1/system/liveness");
  // Status 0 means no complete answer arrived once the connection closed after five bytes.
  EXPECT_EQ(dropped.status, 0) << dropped.body;
  EXPECT_FALSE(dropped.error.empty());

  server.send("DELETE", "/test-control/faults", nullptr);
  // A delay alone, limited to GET, slows the answer without changing it.
  server.post("/test-control/faults", {{"route", "/api/v1/system/liveness"}, {"delayMs", 50}, {"method", "GET"}});
  EXPECT_EQ(server.get("/api/v1/system/liveness").status, 200);
}

TEST(Conventions, TestControlRefusesBadFaultsAndMovesTheClock) {
  TestBackend server;
  // A fault without a route is refused, and so is one with status 42.
  EXPECT_EQ(server.post("/test-control/faults", {{"status", 503}}).code(), "INVALID_BODY");
  EXPECT_EQ(server.post("/test-control/faults", {{"route", "/x"}, {"status", 42}}).code(), "INVALID_BODY");
  const long long before = integer_or(server.get("/test-control/clock").json(), "nowMs", 0);
  // 86,400,000 ms is one day. nowMs must be at least the earlier reading plus that, because the
  // offset is added to the wall time.
  HttpAnswer moved = server.post("/test-control/clock", {{"advanceMs", 86'400'000}});
  EXPECT_EQ(integer_or(moved.json(), "offsetMs", 0), 86'400'000);
  EXPECT_GE(integer_or(moved.json(), "nowMs", 0), before + 86'400'000);
  // Reset sets the offset back to zero.
  EXPECT_EQ(server.post("/test-control/reset", Json::object()).status, 200);
  EXPECT_EQ(integer_or(server.get("/test-control/clock").json(), "offsetMs", -1), 0);
}

}  // namespace
}  // namespace studio::devserver
