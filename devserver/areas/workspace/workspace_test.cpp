// The cohort workspace over HTTPS: days unlock by date, drafts and
// submissions carry write revisions and conflict when stale, every
// submitted version gets a review letter, the coach's follow-up practice
// runs its course, the last day graduates the learner, and nobody reaches
// another learner's homework.
#include "areas/camps/camp_test_helpers.h"

#include <gtest/gtest.h>

namespace studio::devserver {
namespace {

using namespace testing;

const std::string kCamp = "concise-expression-7d";
// Long enough that submitting it comes back "reviewed", and long enough that the review letter
// quotes only its opening, cut with an ellipsis. The short answer in the follow-up test instead
// comes back "changes_requested".
const std::string kLongAnswer =
    "我希望周五前拿到你的确认，因为下周一要交给客户。如果周五来不及，你可以先告诉我哪一部分最难，我们一起把范围缩小到能按时交付的版本。";

// A signed-up learner granted a place in one cohort of kCamp, with the cohort's URL prefix kept
// ready for requests.
struct Camp {
  Learner learner;
  std::string cohort_id;
  std::string base;  // /api/mobile/v1/me/camps/<cohort>
};

// A learner enrolled in a cohort of kCamp that started `started_days_ago`.
Camp enrolled(const TestBackend& s, const std::string& email, int started_days_ago, Json extra = Json::object()) {
  // make_cohort gets a negative offset, so the cohort started that many days before now. With 2,
  // days 1 to 3 are open and day 3 opened today.
  Camp c{sign_up(s, email), "", ""};
  const Json cohort = make_cohort(s, kCamp, -started_days_ago, std::move(extra));
  c.cohort_id = cohort["cohortId"];
  c.base = "/api/mobile/v1/me/camps/" + c.cohort_id;
  grant(s, c.learner, kCamp, c.cohort_id);
  return c;
}

// position is a zero-based index into the workspace's activity list: position 0 is day 1, or day 0
// in a cohort numbered from 0. The workspace is fetched fresh each time, so the submission state
// read from it is current.
Json activity_of(const TestBackend& s, const Camp& c, int position) {
  return s.get(c.base + "/workspace", c.learner.token).json()["workspace"]["activities"][position];
}

// Builds the form answers. Only "response" varies between tests; the hostile-input cases show that
// length and control-character checks apply to it.
Json answers(const std::string& response) { return Json{{"response", response}, {"usedMove", "先说结论"}}; }

// The defaults (expectedRevision 0 and submitNow true) submit a day that has no record yet in a
// single call. Drafts pass now=false, and later writes pass the last revision they received.
HttpAnswer submit(const TestBackend& s, const Camp& c, const Json& activity, const std::string& response,
                  long long expected = 0, bool now = true) {
  return s.post(c.base + "/submissions",
                {{"activityId", activity["id"]}, {"expectedRevision", expected}, {"formData", answers(response)},
                 {"submitNow", now}, {"isPrivate", true}},
                c.learner.token);
}

// The cohort started 2 days ago, so positions 0 to 2 (days 1 to 3) are unlocked and position 3 is
// not. Day 1 counts as late because its deadline was the end of day 2.
TEST(Workspace, DaysUnlockByDateAndShowTheirContentOnceOpen) {
  TestBackend s;
  const Camp c = enrolled(s, "ada@example.com", 2);
  HttpAnswer w = s.get(c.base + "/workspace", c.learner.token);
  ASSERT_EQ(w.status, 200) << w.body;
  const Json& ws = w.json()["workspace"];
  ASSERT_EQ(ws["activities"].size(), 7u);
  EXPECT_EQ(ws["activities"][0]["dayIndex"], 1);
  EXPECT_EQ(ws["activities"][2]["unlockState"]["isUnlocked"], true) << "day 3 opened today";
  EXPECT_EQ(ws["activities"][3]["unlockState"]["isUnlocked"], false);
  EXPECT_NE(string_or(ws["welcomeLetter"], "body").find("开营"), std::string::npos);
  EXPECT_EQ(ws["programVersion"]["reviewSlaHours"], 24);

  const Json open = s.get(c.base + "/days/1", c.learner.token).json()["day"];
  EXPECT_EQ(open["allowed"], true);
  EXPECT_FALSE(string_or(open["activity"], "lessonSummary").empty());
  EXPECT_FALSE(open["activity"]["formSchema"]["fields"].empty());
  EXPECT_EQ(open["submissionPolicy"]["canSubmit"], true);
  EXPECT_EQ(open["submissionPolicy"]["deadlineState"], "late") << "day 1 was due at the end of day 2";
  EXPECT_TRUE(open["submission"].is_null());

  // Day 5 is still locked. Its document is returned with allowed=false and a title only, and a
  // submission to it is refused with ACTIVITY_LOCKED.
  const Json locked = s.get(c.base + "/days/5", c.learner.token).json()["day"];
  EXPECT_EQ(locked["allowed"], false);
  EXPECT_EQ(locked["reason"], "ACTIVITY_LOCKED");
  EXPECT_FALSE(locked["activity"].contains("lessonSummary")) << "a locked day shows its title only";
  EXPECT_EQ(submit(s, c, activity_of(s, c, 4), kLongAnswer).code(), "ACTIVITY_LOCKED");

  // A cohort that numbers its days from 0 answers day 0 as its first day.
  const Camp zero = enrolled(s, "bo@example.com", 0, {{"firstDayIndex", 0}});
  // With firstDayIndex 0 the seven days are numbered 0 to 6, so /days/7 does not exist and
  // position 6 carries dayIndex 6.
  EXPECT_EQ(s.get(zero.base + "/days/0", zero.learner.token).json()["day"]["activity"]["dayIndex"], 0);
  EXPECT_EQ(s.get(zero.base + "/days/0", zero.learner.token).json()["day"]["allowed"], true);
  EXPECT_EQ(s.get(zero.base + "/days/7", zero.learner.token).code(), "ACTIVITY_NOT_FOUND");
  EXPECT_EQ(activity_of(s, zero, 6)["dayIndex"], 6);
}

// Write revisions step 1, 2 through drafts and 3 on submitting. The revision route then writes 4
// while the homework version goes to 2. Each submitted version gets its own review letter.
TEST(Workspace, DraftsConflictWhenStaleAndEverySubmittedVersionIsReviewed) {
  TestBackend s;
  const Camp c = enrolled(s, "ada@example.com", 2);
  const Json day1 = activity_of(s, c, 0);

  // expectedRevision 0 means "no record yet". It creates the draft at revision 1, and the next
  // save must quote 1 to reach revision 2.
  HttpAnswer draft = submit(s, c, day1, "草稿第一版", 0, false);
  ASSERT_EQ(draft.status, 200) << draft.body;
  EXPECT_EQ(draft.json()["status"], "draft");
  EXPECT_EQ(draft.json()["revision"], 1);
  const std::string id = draft.json()["submissionId"];
  EXPECT_EQ(submit(s, c, day1, "草稿第二版", 1, false).json()["revision"], 2);

  // A second device that still holds revision 1 conflicts and is shown the current record.
  HttpAnswer stale = submit(s, c, day1, "另一台设备的草稿", 1, false);
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.code(), "SUBMISSION_REVISION_CONFLICT");
  EXPECT_EQ(stale.json()["error"]["current"]["currentRevision"], 2);
  EXPECT_EQ(stale.json()["error"]["current"]["formData"]["response"], "草稿第二版");

  Json day = s.get(c.base + "/days/1", c.learner.token).json()["day"];
  EXPECT_EQ(day["submission"]["currentRevision"], 2);
  EXPECT_EQ(day["submission"]["formData"]["response"], "草稿第二版");

  // Submitting keeps the same submission id. A further POST to /submissions after that is refused,
  // because submitted homework changes only through the revisions route.
  HttpAnswer sent = submit(s, c, day1, kLongAnswer, 2);
  ASSERT_EQ(sent.status, 200) << sent.body;
  EXPECT_EQ(sent.json()["status"], "reviewed");
  EXPECT_EQ(sent.json()["submissionId"], id);
  EXPECT_EQ(submit(s, c, day1, kLongAnswer, 3).code(), "SUBMISSION_STATE_INVALID") << "a submitted day takes revisions";

  day = s.get(c.base + "/days/1", c.learner.token).json()["day"];
  EXPECT_EQ(day["submission"]["status"], "reviewed");
  EXPECT_EQ(day["submission"]["revision"], 1);
  EXPECT_FALSE(string_or(day["feedback"], "learnerVisibleText").empty());
  // A long opening is quoted in part, marked as cut.
  EXPECT_NE(string_or(day["feedback"], "observedFacts").find("「我希望周五前拿到你的确认，因为下周一要交给客户。如果周五来不及，你可以先告诉我哪……」"), std::string::npos)
      << string_or(day["feedback"], "observedFacts");
  EXPECT_EQ(day["submissionPolicy"]["canSubmit"], false);
  EXPECT_EQ(day["submissionPolicy"]["canReviseAfterReview"], true);
  const std::string first_letter = day["feedback"]["id"];

  // No expectedRevision is sent, and the revision still succeeds. Its write revision is 4: two
  // drafts, one submit, then this one.
  HttpAnswer revised = s.post(c.base + "/submissions/" + id + "/revisions",
                              {{"formData", answers(kLongAnswer + "补充一句。")}, {"isPrivate", true}}, c.learner.token);
  ASSERT_EQ(revised.status, 200) << revised.body;
  EXPECT_EQ(revised.json()["revision"], 4);
  const Json activity = activity_of(s, c, 0);
  // The workspace's "revision" is the homework version, 2 for the second submitted text, not the
  // write revision 4.
  EXPECT_EQ(activity["submission"]["revision"], 2) << "the second version of the homework";
  day = s.get(c.base + "/days/1", c.learner.token).json()["day"];
  EXPECT_NE(day["feedback"]["id"], first_letter) << "the new version has its own letter";

  const Json ws = s.get(c.base + "/workspace", c.learner.token).json()["workspace"];
  // One letter per submitted version, so two; the newest is for this submission and still unread.
  ASSERT_EQ(ws["recentFeedback"].size(), 2u);
  EXPECT_EQ(ws["recentFeedback"][0]["submissionId"], id);
  EXPECT_TRUE(ws["recentFeedback"][0]["readAt"].is_null());
  const Json progress = s.get(c.base + "/progress", c.learner.token).json()["progress"];
  // Only day 1 has been submitted, so progress counts 1 activity and points to day 2 next.
  EXPECT_EQ(progress["submittedActivities"], 1);
  EXPECT_EQ(progress["nextActivity"]["dayIndex"], 2);

  const std::string read_path = c.base + "/feedback/" + first_letter + "/read";
  HttpAnswer read = s.send("PUT", read_path, nullptr, c.learner.token);
  ASSERT_EQ(read.status, 200) << read.body;
  // The clock moves on by 0.01 day, about 14 minutes. The second PUT must still report the first
  // readAt, not a new time.
  advance_days(s, 0.01, {});
  EXPECT_EQ(s.send("PUT", read_path, nullptr, c.learner.token).json()["readAt"], read.json()["readAt"])
      << "the first reading counts";
}

// The short answer comes back "changes_requested" and opens a follow-up practice in state
// "invited". These steps walk its states: submit before accepting fails, accept works, decline
// after accepting fails, a stale save_draft conflicts, submitting at the current revision is
// reviewed with a coach reply, and a second submit fails.
TEST(Workspace, AShortAnswerGetsAFollowUpPracticeThatRunsItsCourse) {
  TestBackend s;
  const Camp c = enrolled(s, "ada@example.com", 1);
  HttpAnswer sent = submit(s, c, activity_of(s, c, 0), "我想请你早点回复我。");
  ASSERT_EQ(sent.status, 200) << sent.body;
  EXPECT_EQ(sent.json()["status"], "changes_requested");
  const std::string path = c.base + "/submissions/" + string_or(sent.json(), "submissionId") + "/supplement";

  Json practice = s.get(c.base + "/days/1", c.learner.token).json()["day"]["supplementPractice"];
  EXPECT_EQ(practice["invitationStatus"], "invited");
  EXPECT_FALSE(string_or(practice, "invitePrompt").empty());
  auto act = [&](Json body) { return s.post(path, body, c.learner.token); };

  EXPECT_EQ(act({{"action", "submit"}, {"formData", {{"response", "还没接受就提交"}}}}).code(), "SUPPLEMENT_STATE_INVALID");
  ASSERT_EQ(act({{"action", "accept"}}).status, 200);
  EXPECT_EQ(act({{"action", "decline"}}).code(), "SUPPLEMENT_STATE_INVALID");
  HttpAnswer saved = act({{"action", "save_draft"}, {"formData", {{"response", "跟进草稿"}}}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  // save_draft reports the revision a later action must quote. Quoting revision - 1 on the next
  // line is therefore stale.
  const long long revision = saved.json()["supplementPractice"]["expectedRevision"];
  EXPECT_EQ(act({{"action", "save_draft"}, {"formData", {{"response", "旧版本"}}}, {"expectedRevision", revision - 1}})
                .code(),
            "SUBMISSION_REVISION_CONFLICT");
  HttpAnswer done = act({{"action", "submit"}, {"formData", {{"response", "我希望周五前拿到确认，因为周一要交付。"}}},
                         {"expectedRevision", revision}});
  ASSERT_EQ(done.status, 200) << done.body;

  practice = s.get(c.base + "/workspace", c.learner.token).json()["workspace"]["activities"][0]["supplementPractice"];
  EXPECT_EQ(practice["workStatus"], "reviewed");
  EXPECT_EQ(practice["submittedFormData"]["response"], "我希望周五前拿到确认，因为周一要交付。");
  EXPECT_FALSE(string_or(practice["coachReply"], "text").empty());
  EXPECT_EQ(act({{"action", "submit"}, {"formData", {{"response", "再交一次"}}}}).code(), "SUPPLEMENT_STATE_INVALID");

  // A revision that is long enough is reviewed, and the practice stays as it was.
  HttpAnswer revised = s.post(c.base + "/submissions/" + string_or(sent.json(), "submissionId") + "/revisions",
                              {{"formData", answers(kLongAnswer)}}, c.learner.token);
  EXPECT_EQ(revised.json()["status"], "reviewed");
  EXPECT_EQ(s.get(c.base + "/days/1", c.learner.token).json()["day"]["supplementPractice"]["workStatus"], "reviewed");
}

// Started 6 days ago, so all seven days are unlocked and the loop can submit each one. Submitting
// the last one marks the enrollment "completed".
TEST(Workspace, SubmittingTheLastDayGraduatesAndTheCohortClosesLater) {
  TestBackend s;
  Camp c = enrolled(s, "ada@example.com", 6);
  const Json activities = s.get(c.base + "/workspace", c.learner.token).json()["workspace"]["activities"];
  for (size_t i = 0; i < activities.size(); ++i) {
    HttpAnswer a = submit(s, c, activities[i], kLongAnswer);
    ASSERT_EQ(a.status, 200) << "day " << i + 1 << ": " << a.body;
  }
  const Json progress = s.get(c.base + "/progress", c.learner.token).json()["progress"];
  EXPECT_EQ(progress["allActivitiesSubmitted"], true);
  EXPECT_TRUE(progress["nextActivity"].is_null());
  EXPECT_EQ(s.get("/api/mobile/v1/me/access", c.learner.token).json()["access"]["camps"][0]["enrollmentStatus"],
            "completed");

  // Past the grace period: drafts are kept, submitting and revising are closed.
  advance_days(s, 20, {&c.learner});
  HttpAnswer closed = s.get(c.base + "/days/2", c.learner.token);
  ASSERT_EQ(closed.status, 200) << closed.body;
  const Json day = closed.json()["day"];
  EXPECT_EQ(day["submissionPolicy"]["deadlineState"], "closed");
  EXPECT_EQ(day["submissionPolicy"]["canReviseAfterReview"], false);
  EXPECT_EQ(s.post(c.base + "/submissions/" + string_or(day["submission"], "id") + "/revisions",
                   {{"formData", answers(kLongAnswer)}}, c.learner.token)
                .code(),
            "SUBMISSION_DEADLINE_PASSED");
}

// Before being granted, bo gets CAMP_NOT_ENTITLED. Once enrolled in the same cohort, bo still
// can't revise ada's submission, mark her letter read, or see either in the day or workspace
// documents.
TEST(Workspace, NobodyReachesAnotherLearnersCohortHomeworkOrLetters) {
  TestBackend s;
  const Camp ada = enrolled(s, "ada@example.com", 1);
  const Learner bo = sign_up(s, "bo@example.com");
  const std::string id = submit(s, ada, activity_of(s, ada, 0), kLongAnswer).json()["submissionId"];
  const std::string letter = s.get(ada.base + "/days/1", ada.learner.token).json()["day"]["feedback"]["id"];

  // Not enrolled: the cohort's routes are closed to bo.
  EXPECT_EQ(s.get(ada.base + "/workspace", bo.token).code(), "CAMP_NOT_ENTITLED");
  EXPECT_EQ(s.get(ada.base + "/days/1", bo.token).code(), "CAMP_NOT_ENTITLED");
  // Enrolled in the same cohort: still only bo's own homework and letters.
  grant(s, bo, kCamp, ada.cohort_id);
  EXPECT_EQ(s.post(ada.base + "/submissions/" + id + "/revisions", {{"formData", answers(kLongAnswer)}}, bo.token).code(),
            "SUBMISSION_NOT_FOUND");
  EXPECT_EQ(s.send("PUT", ada.base + "/feedback/" + letter + "/read", nullptr, bo.token).code(), "FEEDBACK_NOT_FOUND");
  EXPECT_TRUE(s.get(ada.base + "/days/1", bo.token).json()["day"]["submission"].is_null());
  EXPECT_TRUE(s.get(ada.base + "/workspace", bo.token).json()["workspace"]["recentFeedback"].empty());
}

// Every case must fail with its listed code. Afterwards day 1 must still have no submission,
// showing that none of them stored anything.
TEST(Workspace, HostileInputGetsItsCodeAndChangesNothing) {
  TestBackend s;
  const Camp c = enrolled(s, "ada@example.com", 1);
  const Json id = activity_of(s, c, 0)["id"];
  const std::string post = c.base + "/submissions";
  struct Case {
    std::string method, path;
    Json body;
    const char* code;
  };
  // The day-index cases exercise get_day's parser: letters, a negative number and a value too
  // large for long long. expectedRevision -1 falls below the allowed range, and 3 on a day with no
  // record is a conflict. The supplement case fails on its action before the unknown id is looked
  // up.
  const std::vector<Case> cases = {
      {"GET", "/api/mobile/v1/me/camps/coh_nothing/workspace", nullptr, "COHORT_NOT_FOUND"},
      {"GET", "/api/mobile/v1/me/camps/%27%20OR%201%3D1/progress", nullptr, "COHORT_NOT_FOUND"},
      {"GET", c.base + "/days/abc", nullptr, "ACTIVITY_NOT_FOUND"},
      {"GET", c.base + "/days/-1", nullptr, "ACTIVITY_NOT_FOUND"},
      {"GET", c.base + "/days/99999999999999999999", nullptr, "ACTIVITY_NOT_FOUND"},
      {"POST", post, {{"activityId", "1"}, {"formData", answers(kLongAnswer)}}, "INVALID_BODY"},
      {"POST", post, {{"activityId", 12345}, {"formData", answers(kLongAnswer)}}, "ACTIVITY_NOT_FOUND"},
      {"POST", post, {{"activityId", id}, {"formData", "text"}}, "INVALID_BODY"},
      {"POST", post, {{"activityId", id}, {"formData", answers(std::string(4001, 'x'))}, {"submitNow", true}},
       "INVALID_BODY"},
      {"POST", post, {{"activityId", id}, {"formData", answers("含\u0001控制字符的回答，足够长足够长")}}, "INVALID_BODY"},
      {"POST", post, {{"activityId", id}, {"formData", {{"response", {{"nested", 1}}}}}}, "INVALID_BODY"},
      {"POST", post, {{"activityId", id}, {"formData", {{"situation", "只写了场景"}}}, {"submitNow", true}},
       "INVALID_BODY"},
      {"POST", post, {{"activityId", id}, {"formData", answers("太短")}, {"submitNow", true}}, "INVALID_BODY"},
      {"POST", post, {{"activityId", id}, {"expectedRevision", -1}, {"formData", answers(kLongAnswer)}}, "INVALID_BODY"},
      {"POST", post, {{"activityId", id}, {"expectedRevision", 3}, {"formData", answers(kLongAnswer)}},
       "SUBMISSION_REVISION_CONFLICT"},
      {"POST", c.base + "/submissions/sub_nothing/revisions", {{"formData", answers(kLongAnswer)}},
       "SUBMISSION_NOT_FOUND"},
      {"POST", c.base + "/submissions/sub_nothing/supplement", {{"action", "explode"}}, "INVALID_BODY"},
      {"PUT", c.base + "/feedback/fb_nothing/read", nullptr, "FEEDBACK_NOT_FOUND"},
  };
  for (const auto& k : cases) {
    HttpAnswer a = s.send(k.method, k.path, k.body, c.learner.token);
    EXPECT_EQ(a.code(), k.code) << k.method << " " << k.path << " " << k.body.dump() << " -> " << a.body;
  }
  EXPECT_TRUE(s.get(c.base + "/days/1", c.learner.token).json()["day"]["submission"].is_null()) << "nothing stored";

  // The same key and body replay the recorded answer; another body under that key is refused.
  const Json body{{"activityId", id}, {"formData", answers(kLongAnswer)}, {"submitNow", true}};
  // The key is sent with the request. The identical repeat replays the first body with the
  // idempotent-replayed header, and a changed body under the same key is refused. Only one review
  // letter exists at the end, so the replay stored nothing new.
  HttpAnswer first = post_keyed(s, post, body, c.learner.token, "day-1-ship");
  ASSERT_EQ(first.status, 200) << first.body;
  HttpAnswer again = post_keyed(s, post, body, c.learner.token, "day-1-ship");
  EXPECT_EQ(again.body, first.body);
  EXPECT_EQ(again.headers["idempotent-replayed"], "true");
  Json other = body;
  other["formData"] = answers(kLongAnswer + "！");
  EXPECT_EQ(post_keyed(s, post, other, c.learner.token, "day-1-ship").code(), "IDEMPOTENCY_KEY_REUSED");
  EXPECT_EQ(s.get(c.base + "/workspace", c.learner.token).json()["workspace"]["recentFeedback"].size(), 1u);
}

}  // namespace
}  // namespace studio::devserver
