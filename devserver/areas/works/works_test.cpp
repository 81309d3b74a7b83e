// The works archive over HTTPS: submitted homework only, newest first and
// paged without repeats, each work's versions and letters, and nobody
// opening another learner's work.
#include "areas/camps/camp_test_helpers.h"

#include <gtest/gtest.h>

#include <set>

namespace studio::devserver {
namespace {

using namespace testing;

const std::string kCamp = "concise-expression-7d";
const std::string kAnswer = "我希望周五前拿到你的确认，因为下周一要交给客户；如果来不及，先告诉我哪一部分最难，我们一起缩小范围。";

TEST(Works, TheArchiveListsSubmittedHomeworkWithItsVersionsAndLetters) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const Learner bo = sign_up(s, "bo@example.com");
  const std::string cohort = make_cohort(s, kCamp, -4)["cohortId"];
  grant(s, ada, kCamp, cohort);
  const std::string base = "/api/mobile/v1/me/camps/" + cohort;
  const Json activities = s.get(base + "/workspace", ada.token).json()["workspace"]["activities"];
  // Submits, or saves as a draft when now is false, the same answers for the activity at index
  // day.
  auto send = [&](int day, bool now) {
    return s.post(base + "/submissions",
                  {{"activityId", activities[day]["id"]},
                   {"formData", {{"response", kAnswer}, {"situation", "和同事约定交付时间"}, {"usedMove", "先说结论"}}},
                   {"submitNow", now}},
                  ada.token)
        .json();
  };
  const std::string first = send(0, true)["submissionId"];
  for (int day = 1; day < 4; ++day) {
    // 0.001 day is about 86 seconds, so each submission gets a later submitted_at and their order
    // is fixed.
    advance_days(s, 0.001, {});
    send(day, true);
  }
  send(4, false);  // a draft is not a work
  // A revision of the first work is submitted; the test expects this to make it the newest work in
  // the archive.
  s.post(base + "/submissions/" + first + "/revisions",
         {{"formData", {{"response", kAnswer + "补充。"}, {"situation", "和同事约定交付时间"}}}}, ada.token);

  std::vector<std::string> seen;
  std::string cursor;
  Json newest;
  // Walks the pages with limit 3: four works give a page of 3 with a cursor, then a page of 1 with
  // a null cursor. The ids are collected to check that none repeats.
  do {
    const Json page = s.get("/api/mobile/v1/me/works?limit=3" + (cursor.empty() ? "" : "&cursor=" + cursor), ada.token).json();
    for (const Json& w : page["items"]) {
      if (newest.is_null()) newest = w;
      seen.push_back(w["recordId"]);
    }
    cursor = page["nextCursor"].is_null() ? "" : page["nextCursor"].get<std::string>();
  } while (!cursor.empty());
  // Four works are expected, since the draft saved for the fifth day is not counted.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 4u);
  EXPECT_EQ(newest["recordId"], first) << "the revision made it the newest";
  EXPECT_EQ(newest["recordKind"], "online-camp-submission");
  EXPECT_EQ(newest["camp"]["programTitle"], "三句话讲透");
  EXPECT_EQ(newest["activity"]["dayIndex"], 1);
  EXPECT_EQ(newest["submission"]["revision"], 2);
  EXPECT_EQ(newest["situation"], "和同事约定交付时间");
  EXPECT_FALSE(newest["latestFeedback"].is_null());

  const std::string path = "/api/mobile/v1/me/works/online-camp-submission/" + first;
  HttpAnswer detail = s.get(path, ada.token);
  ASSERT_EQ(detail.status, 200) << detail.body;
  ASSERT_EQ(detail.json()["revisions"].size(), 2u);
  EXPECT_EQ(detail.json()["revisions"][0]["revisionNumber"], 1);
  EXPECT_EQ(detail.json()["revisions"][1]["formData"]["response"], kAnswer + "补充。");
  // One letter is expected per submitted version, so the revised work has two.
  EXPECT_EQ(detail.json()["feedback"].size(), 2u);

  // Another learner gets the same answer as for an id that does not exist.
  EXPECT_EQ(s.get(path, bo.token).code(), "WORK_NOT_FOUND");
  EXPECT_TRUE(s.get("/api/mobile/v1/me/works", bo.token).json()["items"].empty());
  EXPECT_EQ(s.get("/api/mobile/v1/me/works/growth-note/" + first, ada.token).code(), "WORK_NOT_FOUND");
  // A cursor that does not read as a page cursor is refused as INVALID_BODY.
  EXPECT_EQ(s.get("/api/mobile/v1/me/works?cursor=%27%20OR%201%3D1", ada.token).code(), "INVALID_BODY");
  EXPECT_EQ(s.get("/api/mobile/v1/me/works?limit=all", ada.token).code(), "INVALID_BODY");
  // Without a token the route answers UNAUTHORIZED.
  EXPECT_EQ(s.get("/api/mobile/v1/me/works").code(), "UNAUTHORIZED");
}

}  // namespace
}  // namespace studio::devserver
