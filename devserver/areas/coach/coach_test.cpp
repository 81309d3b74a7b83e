// AI coach threads over HTTPS: a streamed reply parsed by the client core's
// own event-stream parser, idempotent turns, stop, one reply at a time,
// consent withdrawal, deletion, quotas and refused turns.
#include "account_helpers.h"

#include "api/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace studio::devserver {
namespace {

using namespace testing;

const std::string kCoach = "/api/mobile/v1/ai-coach";

struct Streamed {
  HttpAnswer answer;
  Json result;  // the client core's parse of the pieces
};

Streamed send_turn(const TestBackend& s, const std::string& token, const std::string& thread, Json body,
                   const std::string& key, std::function<void(std::string_view)> on_chunk = nullptr) {
  RequestOptions o;
  o.method = "POST";
  o.token = token;
  o.headers = {{"Accept", "text/event-stream"}, {"Idempotency-Key", key}};
  body["idempotencyKey"] = key;
  o.body = body.dump();
  Json pieces = Json::array();
  o.on_chunk = [&](std::string_view piece) {
    pieces.push_back(std::string(piece));
    if (on_chunk) on_chunk(piece);
  };
  Streamed out;
  out.answer = s.request(kCoach + "/threads/" + thread + "/messages", o);
  out.result = call_json("parseCoachStream", {{"pieces", pieces}})["value"]["result"];
  return out;
}

std::string open_thread(const TestBackend& s, const std::string& token, const std::string& scope = "camp:c-7d-01") {
  return string_or(s.post(kCoach + "/threads", {{"scopeId", scope}}, token).json()["thread"], "id");
}

Json draft_context(const std::string& text) {
  const Json hash = call_json("sha256Hex", {{"text", text}})["value"];
  return {{"text", text}, {"explicitSingleTurnConsent", true}, {"consentedAt", "2026-12-17T08:00:00.000Z"}, {"contentHash", hash}};
}

TEST(Coach, AStreamedReplyParsesWithTheClientCoreAndRepeatsOfItsKeyReplayIt) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "co@example.com"));
  const std::string thread = open_thread(s, token);
  ASSERT_FALSE(thread.empty());
  EXPECT_EQ(open_thread(s, token), thread) << "one live thread per scope";

  Json body = {{"scopeId", "camp:c-7d-01"}, {"content", "我该怎么开口拒绝加班？"}, {"locale", "zh-Hans"},
               {"unsavedDraftContext", draft_context("今晚我没法加班，明早九点前给你初稿。")}};
  Streamed first = send_turn(s, token, thread, body, "key-1");
  ASSERT_EQ(first.answer.status, 200) << first.answer.body;
  EXPECT_EQ(first.answer.headers["content-type"], "text/event-stream; charset=utf-8");
  ASSERT_EQ(first.result["ok"], true) << first.result.dump() << first.answer.body;
  EXPECT_FALSE(string_or(first.result, "text").empty()) << first.result.dump();
  EXPECT_EQ(first.result["status"], "completed");

  Streamed again = send_turn(s, token, thread, body, "key-1");
  EXPECT_EQ(again.result["text"], first.result["text"]);
  EXPECT_EQ(again.result["assistantMessageId"], first.result["assistantMessageId"]);

  const Json history = s.get(kCoach + "/threads/" + thread + "/messages?limit=50", token).json();
  ASSERT_EQ(history["messages"].size(), 2u) << history.dump();
  EXPECT_EQ(history["messages"][0]["role"], "user");
  EXPECT_EQ(history["messages"][0]["materialState"], "attached");
  EXPECT_EQ(history["messages"][1]["content"], first.result["text"]);
  EXPECT_EQ(history["messages"][1]["aiGenerated"], true);

  HttpAnswer withdrawn = s.send("DELETE", kCoach + "/threads/" + thread + "/consents", nullptr, token);
  EXPECT_EQ(withdrawn.json()["withdrawn"], 1);
  EXPECT_EQ(s.get(kCoach + "/threads/" + thread + "/messages", token).json()["messages"][0]["materialState"], "withdrawn");
}

TEST(Coach, StopEndsTheReplyAsStoppedAndOnlyOneReplyRunsAtATime) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "st@example.com"));
  const std::string thread = open_thread(s, token);
  std::atomic<long long> reply_id{0};
  Streamed streamed;
  std::thread sender([&] {
    streamed = send_turn(s, token, thread, {{"scopeId", "camp:c-7d-01"}, {"content", "帮我想想第一句话"}}, "key-a",
                         [&](std::string_view piece) {
                           const size_t at = piece.find("\"assistantMessageId\":");
                           if (reply_id == 0 && at != std::string_view::npos) {
                             reply_id = std::atoll(std::string(piece.substr(at + 21)).c_str());
                           }
                         });
  });
  while (reply_id == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Streamed parallel = send_turn(s, token, thread, {{"scopeId", "camp:c-7d-01"}, {"content", "再问一句"}}, "key-b");
  EXPECT_EQ(parallel.answer.code(), "AI_COACH_MESSAGE_IN_PROGRESS");
  EXPECT_EQ(s.post(kCoach + "/messages/" + std::to_string(reply_id.load()) + "/stop", nullptr, token).status, 200);
  sender.join();
  EXPECT_EQ(streamed.result["ok"], true) << streamed.result.dump();
  EXPECT_EQ(streamed.result["status"], "stopped");
  EXPECT_EQ(s.post(kCoach + "/messages/999/stop", nullptr, token).code(), "NOT_FOUND");
}

TEST(Coach, DeletedThreadsAnswerGoneAndRefusedTurnsChangeNothing) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "de@example.com"));
  const std::string other = access_token(register_account(s, "ot@example.com"));
  const std::string thread = open_thread(s, token);
  Json turn = {{"scopeId", "camp:c-7d-01"}, {"content", "问题"}};
  struct Case {
    const char* name;
    Json body;
    std::string token;
    const char* code;
  };
  Json bad_hash = turn;
  bad_hash["unsavedDraftContext"] = draft_context("草稿");
  bad_hash["unsavedDraftContext"]["contentHash"] = "00";
  Json no_consent = turn;
  no_consent["unsavedDraftContext"] = draft_context("草稿");
  no_consent["unsavedDraftContext"]["explicitSingleTurnConsent"] = false;
  Json other_scope = turn;
  other_scope["scopeId"] = "camp:c-14d-02";
  Json blank = turn;
  blank["content"] = "   ";
  const std::vector<Case> cases = {
      {"draft whose hash does not match", bad_hash, token, "INVALID_UNSAVED_DRAFT_CONTEXT"},
      {"draft without consent", no_consent, token, "INVALID_UNSAVED_DRAFT_CONTEXT"},
      {"another scope", other_scope, token, "AI_COACH_THREAD_SCOPE_CHANGED"},
      {"blank question", blank, token, "INVALID_BODY"},
      {"someone else's thread", turn, other, "NOT_FOUND"},
      {"no token", turn, "", "UNAUTHORIZED"},
  };
  for (const auto& c : cases) EXPECT_EQ(send_turn(s, c.token, thread, c.body, "k").answer.code(), c.code) << c.name;
  EXPECT_EQ(s.get(kCoach + "/threads/" + thread + "/messages", token).json()["messages"].size(), 0u);

  EXPECT_EQ(s.send("DELETE", kCoach + "/threads/" + thread, nullptr, token).status, 200);
  EXPECT_EQ(send_turn(s, token, thread, turn, "k2").answer.code(), "AI_COACH_THREAD_DELETED");
  EXPECT_EQ(s.get(kCoach + "/threads/" + thread + "/messages", token).code(), "AI_COACH_THREAD_DELETED");
  EXPECT_NE(open_thread(s, token), thread);
}

TEST(Coach, TheMonthlyQuotaCountsRepliesAndRefusesTheTurnAfterTheLast) {
  ServerConfig config;
  config.coach_monthly_messages = 2;
  TestBackend s(nullptr, true, config);
  const std::string token = access_token(register_account(s, "qu@example.com"));
  const std::string thread = open_thread(s, token);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(send_turn(s, token, thread, {{"scopeId", "camp:c-7d-01"}, {"content", "问题"}}, "q" + std::to_string(i))
                  .result["ok"],
              true);
  }
  const HttpAnswer spent = s.get(kCoach + "/quota?scopeId=camp:c-7d-01", token);
  ASSERT_EQ(spent.status, 200) << spent.body;
  EXPECT_EQ(spent.json()["quota"]["remaining"], 0);
  EXPECT_EQ(send_turn(s, token, thread, {{"scopeId", "camp:c-7d-01"}, {"content", "问题"}}, "q9").answer.code(),
            "AI_COACH_QUOTA_EXCEEDED");
  // A month on, the allowance is whole again (the old session has expired by then).
  s.post("/test-control/clock", {{"advanceMs", 32LL * 86'400'000}});
  const std::string later = access_token(s.post("/api/mobile/v1/account/login",
                                                {{"identifier", "qu@example.com"}, {"password", "correct horse battery"}})
                                             .json());
  const HttpAnswer renewed = s.get(kCoach + "/quota?scopeId=camp:c-7d-01", later);
  ASSERT_EQ(renewed.status, 200) << renewed.body;
  EXPECT_EQ(renewed.json()["quota"]["remaining"], 2);
}

}  // namespace
}  // namespace studio::devserver
