// AI coach threads over HTTPS: a streamed reply parsed by the client core's
// own event-stream parser, idempotent turns, stop, one reply at a time,
// consent withdrawal, deletion, quotas, refused turns, and replies that
// point back to the open lesson a turn names.
#include "areas/camps/camp_test_helpers.h"
#include "text/template_writer.h"

#include "api/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace studio::devserver {
namespace {

using namespace testing;

// Base path of every coach route these tests call; thread, message, stop, consent and quota paths
// are all built on it.
const std::string kCoach = "/api/mobile/v1/ai-coach";

// Pairs the raw HTTP answer with the client core's reading of the streamed pieces, so a test can
// check the transport (status, headers, error code) and what the app would show.
struct Streamed {
  HttpAnswer answer;
  Json result;  // the client core's parse of the pieces
};

// Posts one turn as an event stream. The key goes into both the Idempotency-Key header and the
// body's idempotencyKey, so sending it again with the same key is a repeat of that turn. Every
// chunk is kept in arrival order and also handed to on_chunk when one is given. After the request
// returns, the whole list goes to the client core's parseCoachStream, and its value.result is
// kept.
Streamed send_turn(const TestBackend& s, const std::string& token, const std::string& thread, Json body,
                   const std::string& key, std::function<void(std::string_view)> on_chunk = nullptr) {
  RequestOptions o;
  o.method = "POST";
  o.token = token;
  o.headers = {{"Accept", "text/event-stream"}, {"Idempotency-Key", key}};
  body["idempotencyKey"] = key;
  o.body = body.dump();
  Json pieces = Json::array();
  // Capturing by reference holds because chunks arrive while s.request runs, and s.request returns
  // before pieces and on_chunk go out of scope. The stop test relies on this callback firing
  // during the call.
  o.on_chunk = [&](std::string_view piece) {
    pieces.push_back(std::string(piece));
    if (on_chunk) on_chunk(piece);
  };
  Streamed out;
  out.answer = s.request(kCoach + "/threads/" + thread + "/messages", o);
  // Parsed after the stream ends, over the same split into pieces that the transport delivered.
  out.result = call_json("parseCoachStream", {{"pieces", pieces}})["value"]["result"];
  return out;
}

// Opening a scope that already has a live thread gives back that same thread; the first test
// checks this.
std::string open_thread(const TestBackend& s, const std::string& token, const std::string& scope) {
  return string_or(s.post(kCoach + "/threads", {{"scopeId", scope}}, token).json()["thread"], "id");
}

// Every cohort in these tests is made from this camp, and each enrolled_learner call makes a new
// cohort of it.
const std::string kCamp = "concise-expression-7d";

// A learner enrolled in a running cohort of the camp; `scope` becomes its coach scope.
std::string enrolled_learner(const TestBackend& s, const std::string& email, std::string& scope) {
  const Learner learner = sign_up(s, email);
  const Json cohort = make_cohort(s, kCamp, -1);
  grant(s, learner, kCamp, cohort["cohortId"]);
  // The scope is "camp:" followed by the cohort id. The lesson test strips these five characters
  // with substr(5) to get the id back.
  scope = "camp:" + cohort["cohortId"].get<std::string>();
  return learner.token;
}

// Builds an unsaved-draft block the server accepts: the text, explicit consent, and a contentHash
// that the client core's sha256Hex computes over the same text. The refused-turn cases break it by
// replacing the hash or clearing the consent.
Json draft_context(const std::string& text) {
  const Json hash = call_json("sha256Hex", {{"text", text}})["value"];
  return {{"text", text}, {"explicitSingleTurnConsent", true}, {"consentedAt", "2026-12-17T08:00:00.000Z"}, {"contentHash", hash}};
}

// Covers one live thread per scope and a completed reply with the event-stream content type. A
// second send of the same key returns the same text and assistant message id, and the history
// holds exactly one user and assistant pair, so the repeat stored nothing new.
TEST(Coach, AStreamedReplyParsesWithTheClientCoreAndRepeatsOfItsKeyReplayIt) {
  TestBackend s;
  std::string scope;
  const std::string token = enrolled_learner(s, "co@example.com", scope);
  const std::string thread = open_thread(s, token, scope);
  ASSERT_FALSE(thread.empty());
  EXPECT_EQ(open_thread(s, token, scope), thread) << "one live thread per scope";

  Json body = {{"scopeId", scope}, {"content", "我该怎么开口拒绝加班？"}, {"locale", "zh-Hans"},
               {"unsavedDraftContext", draft_context("今晚我没法加班，明早九点前给你初稿。")}};
  Streamed first = send_turn(s, token, thread, body, "key-1");
  ASSERT_EQ(first.answer.status, 200) << first.answer.body;
  EXPECT_EQ(first.answer.headers["content-type"], "text/event-stream; charset=utf-8");
  ASSERT_EQ(first.result["ok"], true) << first.result.dump() << first.answer.body;
  EXPECT_FALSE(string_or(first.result, "text").empty()) << first.result.dump();
  EXPECT_EQ(first.result["status"], "completed");

  // Same body, same key: this is answered as a replay, not run as a second turn. The two-message
  // history below is what proves it.
  Streamed again = send_turn(s, token, thread, body, "key-1");
  EXPECT_EQ(again.result["text"], first.result["text"]);
  EXPECT_EQ(again.result["assistantMessageId"], first.result["assistantMessageId"]);

  const Json history = s.get(kCoach + "/threads/" + thread + "/messages?limit=50", token).json();
  // Order is the user turn, then the reply. The user turn's materialState is "attached" because it
  // carried the draft.
  ASSERT_EQ(history["messages"].size(), 2u) << history.dump();
  EXPECT_EQ(history["messages"][0]["role"], "user");
  EXPECT_EQ(history["messages"][0]["materialState"], "attached");
  EXPECT_EQ(history["messages"][1]["content"], first.result["text"]);
  EXPECT_EQ(history["messages"][1]["aiGenerated"], true);

  // Withdrawal reports how many consents it withdrew (the one draft here) and turns the user
  // message's material to "withdrawn".
  HttpAnswer withdrawn = s.send("DELETE", kCoach + "/threads/" + thread + "/consents", nullptr, token);
  EXPECT_EQ(withdrawn.json()["withdrawn"], 1);
  EXPECT_EQ(s.get(kCoach + "/threads/" + thread + "/messages", token).json()["messages"][0]["materialState"], "withdrawn");
}

TEST(Coach, StopEndsTheReplyAsStoppedAndOnlyOneReplyRunsAtATime) {
  TestBackend s;
  std::string scope;
  const std::string token = enrolled_learner(s, "st@example.com", scope);
  const std::string thread = open_thread(s, token, scope);
  // The sender thread fills reply_id from the first streamed piece that names assistantMessageId.
  // The main thread waits on it, so the second turn and the stop are sent while the first reply is
  // still streaming.
  std::atomic<long long> reply_id{0};
  Streamed streamed;
  std::thread sender([&] {
    streamed = send_turn(s, token, thread, {{"scopeId", scope}, {"content", "帮我想想第一句话"}}, "key-a",
                         [&](std::string_view piece) {
                           // 21 is the length of the search text: a quote, the 18-letter key, a
                           // quote and a colon. atoll reads digits up to the first non-digit, so a
                           // piece with "assistantMessageId":42, gives 42.
                           const size_t at = piece.find("\"assistantMessageId\":");
                           if (reply_id == 0 && at != std::string_view::npos) {
                             reply_id = std::atoll(std::string(piece.substr(at + 21)).c_str());
                           }
                         });
  });
  while (reply_id == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // A different key on the same thread while a reply runs is refused as in progress rather than
  // queued.
  Streamed parallel = send_turn(s, token, thread, {{"scopeId", scope}, {"content", "再问一句"}}, "key-b");
  EXPECT_EQ(parallel.answer.code(), "AI_COACH_MESSAGE_IN_PROGRESS");
  // The stop is addressed by the assistant message id. The sender's stream then ends, and its
  // parse is still ok, with status stopped.
  EXPECT_EQ(s.post(kCoach + "/messages/" + std::to_string(reply_id.load()) + "/stop", nullptr, token).status, 200);
  sender.join();
  EXPECT_EQ(streamed.result["ok"], true) << streamed.result.dump();
  EXPECT_EQ(streamed.result["status"], "stopped");
  // Stopping an id that no reply has answers NOT_FOUND.
  EXPECT_EQ(s.post(kCoach + "/messages/999/stop", nullptr, token).code(), "NOT_FOUND");
}

TEST(Coach, DeletedThreadsAnswerGoneAndRefusedTurnsChangeNothing) {
  TestBackend s;
  std::string scope, other_scope_id;
  const std::string token = enrolled_learner(s, "de@example.com", scope);
  // A second learner in a separate cohort. Their scope id is used for the changed-scope case, and
  // their token to reach the first learner's thread.
  const std::string other = enrolled_learner(s, "ot@example.com", other_scope_id);
  // Has an account but no cohort, so it is used for the entitlement checks.
  const std::string outsider = sign_up(s, "out@example.com").token;
  const std::string thread = open_thread(s, token, scope);
  Json turn = {{"scopeId", scope}, {"content", "问题"}};
  struct Case {
    const char* name;
    Json body;
    std::string token;
    const char* code;
  };
  Json bad_hash = turn;
  bad_hash["unsavedDraftContext"] = draft_context("草稿");
  // The hash no longer matches the text, while consent stays set; only the hash is at fault.
  bad_hash["unsavedDraftContext"]["contentHash"] = "00";
  Json no_consent = turn;
  no_consent["unsavedDraftContext"] = draft_context("草稿");
  no_consent["unsavedDraftContext"]["explicitSingleTurnConsent"] = false;
  Json other_scope = turn;
  other_scope["scopeId"] = other_scope_id;
  Json blank = turn;
  blank["content"] = "   ";
  // All cases go to the same thread under key "k". Each is refused, and the history check below
  // finds the thread still empty.
  const std::vector<Case> cases = {
      {"draft whose hash does not match", bad_hash, token, "INVALID_UNSAVED_DRAFT_CONTEXT"},
      {"draft without consent", no_consent, token, "INVALID_UNSAVED_DRAFT_CONTEXT"},
      {"another scope", other_scope, token, "AI_COACH_THREAD_SCOPE_CHANGED"},
      {"blank question", blank, token, "INVALID_BODY"},
      {"someone else's thread", turn, other, "NOT_FOUND"},
      {"no token", turn, "", "UNAUTHORIZED"},
  };
  for (const auto& c : cases) EXPECT_EQ(send_turn(s, c.token, thread, c.body, "k").answer.code(), c.code) << c.name;
  // Only the cohort's enrolled learners reach its coach.
  EXPECT_EQ(s.post(kCoach + "/threads", {{"scopeId", scope}}, outsider).code(), "AI_COACH_NOT_ENTITLED");
  EXPECT_EQ(s.get(kCoach + "/quota?scopeId=" + scope, outsider).code(), "AI_COACH_NOT_ENTITLED");
  // A cohort id that does not exist is answered as not entitled, not as not found.
  EXPECT_EQ(s.post(kCoach + "/threads", {{"scopeId", "camp:no-such-cohort"}}, token).code(), "AI_COACH_NOT_ENTITLED");
  EXPECT_EQ(s.get(kCoach + "/threads/" + thread + "/messages", token).json()["messages"].size(), 0u);

  // After deletion, both turns and reads answer AI_COACH_THREAD_DELETED. Opening the scope again
  // makes a new thread instead of reviving the deleted one.
  EXPECT_EQ(s.send("DELETE", kCoach + "/threads/" + thread, nullptr, token).status, 200);
  EXPECT_EQ(send_turn(s, token, thread, turn, "k2").answer.code(), "AI_COACH_THREAD_DELETED");
  EXPECT_EQ(s.get(kCoach + "/threads/" + thread + "/messages", token).code(), "AI_COACH_THREAD_DELETED");
  EXPECT_NE(open_thread(s, token, scope), thread);
}

TEST(Coach, TheMonthlyAllowanceCountsQuestionsAndRefusesTheTurnAfterTheLast) {
  TestBackend s(std::make_unique<TemplateWriter>(std::chrono::milliseconds(0)));
  std::string scope;
  const std::string token = enrolled_learner(s, "qu@example.com", scope);
  const std::string thread = open_thread(s, token, scope);
  // The limit defaults to 0 when the quota has none, so the assertion below stops the test instead
  // of looping zero times.
  const long long limit = integer_or(s.get(kCoach + "/quota?scopeId=" + scope, token).json()["quota"], "limit", 0);
  ASSERT_GT(limit, 0);
  // A fresh key for each turn (q0, q1, …) makes each one a new question that counts against the
  // allowance.
  for (long long i = 0; i < limit; ++i) {
    ASSERT_EQ(send_turn(s, token, thread, {{"scopeId", scope}, {"content", "问题"}}, "q" + std::to_string(i)).result["ok"],
              true)
        << i;
  }
  const HttpAnswer spent = s.get(kCoach + "/quota?scopeId=" + scope, token);
  ASSERT_EQ(spent.status, 200) << spent.body;
  EXPECT_EQ(spent.json()["quota"]["remaining"], 0);
  EXPECT_EQ(spent.json()["quota"]["scopeId"], scope);
  // One turn past the limit is refused. Replaying q0 afterwards still succeeds, so a replay
  // neither spends nor is blocked by the allowance.
  EXPECT_EQ(send_turn(s, token, thread, {{"scopeId", scope}, {"content", "问题"}}, "q-over").answer.code(),
            "AI_COACH_QUOTA_EXCEEDED");
  // A repeat of an answered turn is a replay, not a new question.
  EXPECT_EQ(send_turn(s, token, thread, {{"scopeId", scope}, {"content", "问题"}}, "q0").result["ok"], true);
}

TEST(Coach, AReplyPointsBackToTheOpenLessonItsTurnNames) {
  TestBackend s;
  std::string scope;
  const std::string token = enrolled_learner(s, "lesson@example.com", scope);
  // Drops the "camp:" prefix to get the cohort id.
  const std::string cohort_id = scope.substr(5);
  const Json activities =
      s.get("/api/mobile/v1/me/camps/" + cohort_id + "/workspace", token).json()["workspace"]["activities"];
  // The new cohort is expected to have at least five days, with the first open and the fifth still
  // locked; the locked-day case below needs that fifth day.
  ASSERT_GE(activities.size(), 5u);
  const Json& day1 = activities[0];
  ASSERT_EQ(day1["unlockState"]["isUnlocked"], true);
  ASSERT_EQ(activities[4]["unlockState"]["isUnlocked"], false);
  std::string other_scope;
  const std::string other = enrolled_learner(s, "other-cohort@example.com", other_scope);
  // A real activity id that belongs to the other cohort's first day.
  const Json foreign_activity = s.get("/api/mobile/v1/me/camps/" + other_scope.substr(5) + "/workspace", other)
                                    .json()["workspace"]["activities"][0]["id"];
  const std::string thread = open_thread(s, token, scope);
  const Json body = {{"scopeId", scope}, {"content", "第一天的作业从哪里下手？"}, {"locale", "zh-Hans"}};

  Json linked = body;
  linked["lessonActivityId"] = day1["id"];
  const Streamed turn = send_turn(s, token, thread, linked, "lesson-1");
  ASSERT_EQ(turn.result["ok"], true) << turn.answer.body;
  // One reference holding the activity id, the cohort's dayIndex and the day title, the same
  // fields linked_lesson builds.
  const Json expected = Json::array({{{"activityId", day1["id"]}, {"dayIndex", day1["dayIndex"]}, {"title", day1["title"]}}});
  EXPECT_EQ(turn.result["lessonReferences"], expected) << turn.answer.body;
  // The day title appears in the reply, so the linked lesson reached the writer.
  EXPECT_NE(string_or(turn.result, "text").find(string_or(day1, "title")), std::string::npos)
      << "the reply is written about that day: " << turn.result.dump();
  EXPECT_EQ(send_turn(s, token, thread, linked, "lesson-1").result["lessonReferences"], expected) << "replayed";
  const Json history = s.get(kCoach + "/threads/" + thread + "/messages", token).json()["messages"];
  ASSERT_EQ(history.size(), 2u);
  // The references are stored on the assistant message; the user message keeps an empty array.
  EXPECT_EQ(history[1]["lessonReferences"], expected);
  EXPECT_EQ(history[0]["lessonReferences"], Json::array());

  // No link, but never a refused turn, for a day that is not open or not the cohort's.
  struct Case {
    const char* name;
    Json activity;
  };
  // Each case must still be answered ok with no references, absent or empty. "12abc" fails the
  // digits-only rule, while the other cohort's id written as text passes parsing but is not this
  // cohort's.
  const Case unlinked[] = {
      {"a locked day", activities[4]["id"]},
      {"another cohort's day", foreign_activity},
      {"not an id", "12abc"},
      {"an id as text of another cohort", std::to_string(foreign_activity.get<long long>())},
  };
  // n gives each case its own key, so no case replays an earlier one.
  int n = 0;
  for (const auto& c : unlinked) {
    Json b = body;
    b["lessonActivityId"] = c.activity;
    const Streamed t = send_turn(s, token, thread, b, "unlinked-" + std::to_string(++n));
    EXPECT_EQ(t.result["ok"], true) << c.name << " " << t.answer.body;
    EXPECT_FALSE(t.result.contains("lessonReferences") && !t.result["lessonReferences"].empty()) << c.name;
  }
  Json as_text = body;
  // The first day's id written as decimal text links just as the number does.
  as_text["lessonActivityId"] = std::to_string(day1["id"].get<long long>());
  EXPECT_EQ(send_turn(s, token, thread, as_text, "lesson-text").result["lessonReferences"], expected);
}

}  // namespace
}  // namespace studio::devserver
