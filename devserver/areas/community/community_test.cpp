// A cohort's community space over HTTPS: posting, the feed's filters and
// pages, likes and replies between learners, deleting only one's own,
// reports, blocks hiding a learner's posts and replies, mutes and the
// read-only space after the cohort, and nobody outside the cohort getting in.
#include "areas/camps/camp_test_helpers.h"

#include <gtest/gtest.h>

#include <map>

namespace studio::devserver {
namespace {

using namespace testing;

// Every cohort in these tests belongs to this camp, except the extra grant that gives cy a
// different camp in the last access test.
const std::string kCamp = "concise-expression-7d";

// Two learners of one cohort, plus the community route prefix for that cohort; cohort_id and base
// start empty and are filled in by space().
struct Space {
  Learner ada, bo;
  std::string cohort_id;
  std::string base;
};

Space space(const TestBackend& s) {
  // The cohort must exist before either learner is granted into it, because grant needs its id;
  // that is why cohort_id is assigned after construction.
  Space sp{sign_up(s, "ada@example.com"), sign_up(s, "bo@example.com"), "", ""};
  sp.cohort_id = make_cohort(s, kCamp, -1)["cohortId"];
  sp.base = "/api/mobile/v1/me/camps/" + sp.cohort_id + "/community";
  grant(s, sp.ada, kCamp, sp.cohort_id);
  grant(s, sp.bo, kCamp, sp.cohort_id);
  return sp;
}

Json post(const TestBackend& s, const Space& sp, const Learner& who, const std::string& body,
          const std::string& topic = "daily_work") {
  // Every post made through this helper carries dayIndex 1, and a non-201 answer throws so that
  // failed setup stops the test instead of feeding an empty post into later checks.
  HttpAnswer a = s.post(sp.base + "/posts", {{"body", body}, {"topicTag", topic}, {"dayIndex", 1}}, who.token);
  if (a.status != 201) throw std::runtime_error("post failed: " + a.body);
  return a.json()["post"];
}

TEST(Community, LearnersPostLikeAndReplyAndDeleteOnlyTheirOwn) {
  TestBackend s;
  const Space sp = space(s);
  // The announcement is made through the test-control route rather than a learner route, and it
  // later shows up as the second, older feed item with the lead_coach role.
  s.post("/test-control/community/announcements",
         {{"cohortId", sp.cohort_id}, {"title", "开营须知"}, {"body", "每天 0 点解锁新的一天。"}});

  const Json summary = s.get(sp.base, sp.ada.token).json();
  EXPECT_EQ(summary["space"]["memberCount"], 2);
  EXPECT_EQ(summary["space"]["announcementCount"], 1);
  EXPECT_EQ(summary["latestAnnouncement"]["title"], "开营须知");
  EXPECT_EQ(summary["permissions"]["canPost"], true);

  // The padding is trimmed from the body, but the markup is stored unchanged as text and is not
  // stripped or escaped.
  const Json mine = post(s, sp, sp.ada, "  <b>今天</b>试了先说结论。  ");
  EXPECT_EQ(mine["body"], "<b>今天</b>试了先说结论。") << "trimmed, kept as text";
  EXPECT_EQ(mine["isMine"], true);
  EXPECT_EQ(mine["dayIndex"], 1);
  const std::string post_path = sp.base + "/posts/" + string_or(mine, "id");

  HttpAnswer liked = s.send("PUT", post_path + "/like", nullptr, sp.bo.token);
  ASSERT_EQ(liked.status, 200) << liked.body;
  EXPECT_EQ(liked.json()["likeCount"], 1);
  // A second PUT from the same learner leaves the count at 1, so liking is a set operation, not a
  // toggle or a counter.
  EXPECT_EQ(s.send("PUT", post_path + "/like", nullptr, sp.bo.token).json()["likeCount"], 1) << "one like per learner";
  EXPECT_EQ(s.send("DELETE", post_path + "/like", nullptr, sp.bo.token).json()["likedByMe"], false);

  HttpAnswer reply = s.post(post_path + "/comments", {{"body", "学到了"}}, sp.bo.token);
  ASSERT_EQ(reply.status, 201) << reply.body;
  const std::string comment_id = reply.json()["comment"]["id"];
  const Json replies = s.get(post_path + "/comments?limit=30", sp.ada.token).json()["items"];
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["isMine"], false);

  const Json feed = s.get(sp.base + "/posts?limit=20", sp.bo.token).json()["items"];
  // Two items: ada's post and the earlier announcement, which sorts after it because the feed is
  // newest first.
  ASSERT_EQ(feed.size(), 2u);
  EXPECT_EQ(feed[0]["id"], mine["id"]) << "newest first";
  EXPECT_EQ(feed[0]["commentCount"], 1);
  EXPECT_EQ(feed[0]["isMine"], false);
  EXPECT_EQ(feed[1]["author"]["role"], "lead_coach");

  // Each learner can delete only what they wrote: bo cannot delete ada's post, and ada cannot
  // delete bo's reply, even though the reply is on her own post.
  EXPECT_EQ(s.send("DELETE", post_path, nullptr, sp.bo.token).code(), "NOT_AUTHOR");
  EXPECT_EQ(s.send("DELETE", post_path + "/comments/" + comment_id, nullptr, sp.ada.token).code(), "NOT_AUTHOR");
  EXPECT_EQ(s.send("DELETE", post_path + "/comments/" + comment_id, nullptr, sp.bo.token).status, 200);
  EXPECT_EQ(s.send("DELETE", post_path, nullptr, sp.ada.token).status, 200);
  // Once the post is deleted its reply routes answer POST_NOT_FOUND, so comments cannot be reached
  // without their post.
  EXPECT_EQ(s.get(post_path + "/comments", sp.ada.token).code(), "POST_NOT_FOUND");
}

TEST(Community, TheFeedFiltersByTopicAndPagesWithoutRepeats) {
  TestBackend s;
  const Space sp = space(s);
  for (int i = 0; i < 5; ++i) post(s, sp, sp.ada, "实作 " + std::to_string(i));
  post(s, sp, sp.bo, "一个问题", "question");

  EXPECT_EQ(s.get(sp.base + "/posts?topicTag=question", sp.ada.token).json()["items"].size(), 1u);
  // The tag "all" works as no filter: all six posts come back.
  EXPECT_EQ(s.get(sp.base + "/posts?topicTag=all", sp.ada.token).json()["items"].size(), 6u);
  std::vector<std::string> seen;
  std::string cursor;
  do {
    // With six posts and a limit of 4 the loop needs at least two pages; it stops when nextCursor
    // is null.
    const Json page = s.get(sp.base + "/posts?limit=4" + (cursor.empty() ? "" : "&cursor=" + cursor), sp.ada.token).json();
    for (const Json& p : page["items"]) seen.push_back(p["id"]);
    cursor = page["nextCursor"].is_null() ? "" : page["nextCursor"].get<std::string>();
  } while (!cursor.empty());
  EXPECT_EQ(seen.size(), 6u);
  // Turning the ids into a set finds any post that was repeated across a page boundary, since a
  // repeat would leave fewer than 6 distinct ids.
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 6u);
}

TEST(Community, BlocksReportsAndMutesAreTheLearnersOwnTools) {
  TestBackend s;
  const Space sp = space(s);
  const Json bos = post(s, sp, sp.bo, "bo 的动态");
  const Json adas = post(s, sp, sp.ada, "ada 的动态");
  const std::string bo_comment =
      s.post(sp.base + "/posts/" + string_or(adas, "id") + "/comments", {{"body", "bo 的回复"}}, sp.bo.token)
          .json()["comment"]["id"];

  // Reporting another learner's reply succeeds; the target is found through the same visibility
  // rules as reading it.
  EXPECT_EQ(s.post(sp.base + "/reports", {{"targetType", "comment"}, {"targetId", bo_comment}, {"reasonCode", "spam"}},
                   sp.ada.token)
                .status,
            200);
  // Reporting one's own post is refused with INVALID_BODY, not with a not-found code.
  EXPECT_EQ(s.post(sp.base + "/reports", {{"targetType", "post"}, {"targetId", adas["id"]}, {"reasonCode", "spam"}},
                   sp.ada.token)
                .code(),
            "INVALID_BODY")
      << "one's own post";

  ASSERT_EQ(s.post(sp.base + "/blocks", {{"targetUserId", sp.bo.user_id}}, sp.ada.token).status, 200);
  const Json feed = s.get(sp.base + "/posts", sp.ada.token).json()["items"];
  ASSERT_EQ(feed.size(), 1u) << "bo's posts are hidden from ada";
  // After the block, bo's reply no longer counts on ada's own post, so the count follows what the
  // reader can see.
  EXPECT_EQ(feed[0]["commentCount"], 0);
  EXPECT_TRUE(s.get(sp.base + "/posts/" + string_or(adas, "id") + "/comments", sp.ada.token).json()["items"].empty());
  // A blocked author's post is not found for the blocker, so it cannot be liked either.
  EXPECT_EQ(s.send("PUT", sp.base + "/posts/" + string_or(bos, "id") + "/like", nullptr, sp.ada.token).code(),
            "POST_NOT_FOUND");
  // Blocks are one-way: the blocked learner still sees the blocker's posts.
  EXPECT_EQ(s.get(sp.base + "/posts", sp.bo.token).json()["items"].size(), 2u) << "bo still sees everything";
  const Json blocked = s.get(sp.base + "/blocks?limit=100", sp.ada.token).json()["items"];
  ASSERT_EQ(blocked.size(), 1u);
  EXPECT_EQ(blocked[0]["userId"], sp.bo.user_id);
  EXPECT_EQ(s.send("DELETE", sp.base + "/blocks/" + sp.bo.user_id, nullptr, sp.ada.token).status, 200);
  // Unblocking twice fails with BLOCK_NOT_FOUND on the second call, unlike blocking twice, which
  // changes nothing.
  EXPECT_EQ(s.send("DELETE", sp.base + "/blocks/" + sp.bo.user_id, nullptr, sp.ada.token).code(), "BLOCK_NOT_FOUND");
  EXPECT_EQ(s.get(sp.base + "/posts", sp.ada.token).json()["items"].size(), 2u);

  // Mutes are made only through test control here; learners have no route that mutes anyone.
  s.post("/test-control/community/mutes", {{"cohortId", sp.cohort_id}, {"userId", sp.bo.user_id}});
  EXPECT_EQ(s.get(sp.base, sp.bo.token).json()["permissions"]["isMuted"], true);
  EXPECT_EQ(s.post(sp.base + "/posts", {{"body", "还能发吗"}}, sp.bo.token).code(), "COMMUNITY_MUTED");
  EXPECT_EQ(s.post(sp.base + "/posts/" + string_or(adas, "id") + "/comments", {{"body", "回复"}}, sp.bo.token).code(),
            "COMMUNITY_MUTED");
  EXPECT_EQ(s.get(sp.base + "/posts", sp.bo.token).status, 200) << "a muted learner still reads";
}

// A learner who signs in by text message, with no e-mail and no name.
Learner sign_in_by_phone(const TestBackend& s, const std::string& phone) {
  const Json start = s.post("/api/mobile/v1/account/sms-login/start", {{"phone", phone}}).json();
  const Json session = s.post("/api/mobile/v1/account/sms-login/verify",
                              {{"challengeId", start["challengeId"]}, {"code", latest_code(s, "+86" + phone)}})
                           .json();
  // The helper builds the Learner from the verify answer: the access token, the user id under
  // "user", and the refresh token.
  return Learner{access_token(session), string_or(object_or_empty(session, "user"), "userId"),
                 string_or(session, "refreshToken")};
}

TEST(Community, MembersGoByTheirProfileNameAndNeverByTheirWholeEmailOrPhone) {
  TestBackend s;
  const Space sp = space(s);  // ada and bo registered by e-mail, without a name
  // cy has only a phone number; the expected name below shows the phone's last four digits after a
  // fixed prefix, with no other part of the number.
  const Learner cy = sign_in_by_phone(s, "13800138000");
  grant(s, cy, kCamp, sp.cohort_id);
  // The padded name is trimmed before it is stored, as the expected "波波" shows.
  ASSERT_EQ(s.send("PATCH", "/api/mobile/v1/account/profile", {{"displayName", "  波波  "}}, sp.bo.token).status, 200);

  const Json adas = post(s, sp, sp.ada, "ada 的动态");
  post(s, sp, sp.bo, "bo 的动态");
  post(s, sp, cy, "cy 的动态");
  const std::string replies = sp.base + "/posts/" + string_or(adas, "id") + "/comments";
  // Each of the three learners replies once to ada's post, so the reply list has exactly one item
  // per author.
  for (const Learner* who : {&sp.ada, &sp.bo, &cy}) s.post(replies, {{"body", "回复"}}, who->token);

  const std::map<std::string, std::string> expected = {
      {sp.ada.user_id, "ada"}, {sp.bo.user_id, "波波"}, {cy.user_id, "学员 8000"}};
  // userId -> displayName of the authors of a list's items.
  auto names = [&s](const std::string& path, const Learner& reader) {
    const Json items = s.get(path, reader.token).json()["items"];
    std::map<std::string, std::string> out;
    for (const Json& item : items) {
      out[item["author"]["userId"]] = item["author"]["displayName"];
    }
    return out;
  };
  EXPECT_EQ(names(sp.base + "/posts", sp.ada), expected) << "the feed names each author as the studio names them";
  // bo reads the replies, so the names do not depend on which member is reading.
  EXPECT_EQ(names(replies, sp.bo), expected);

  // ada blocks both of the others, so the blocked list must name them the same way the feed does.
  for (const Learner* blocked : {&sp.bo, &cy}) {
    ASSERT_EQ(s.post(sp.base + "/blocks", {{"targetUserId", blocked->user_id}}, sp.ada.token).status, 200);
  }
  const Json blocked = s.get(sp.base + "/blocks", sp.ada.token).json()["items"];
  ASSERT_EQ(blocked.size(), 2u);
  for (const Json& b : blocked) {
    EXPECT_EQ(b["displayName"], expected.at(b["userId"]));
  }

  // Clearing a chosen name falls back to the e-mail's part before "@" again.
  s.send("PATCH", "/api/mobile/v1/account/profile", {{"displayName", ""}}, sp.bo.token);
  // bo reads his own feed, because ada's blocks would hide his post from her.
  EXPECT_EQ(names(sp.base + "/posts", sp.bo).at(sp.bo.user_id), "bo");
}

TEST(Community, OnlyTheCohortGetsInAndTheSpaceTurnsReadOnlyAfterIt) {
  TestBackend s;
  Space sp = space(s);
  const Learner cy = sign_up(s, "cy@example.com");
  const std::string adas = post(s, sp, sp.ada, "ada 的动态")["id"];
  // cy is signed up but not granted into this cohort, so both the summary and the feed refuse him
  // before any community lookup.
  EXPECT_EQ(s.get(sp.base, cy.token).code(), "CAMP_NOT_ENTITLED");
  EXPECT_EQ(s.get(sp.base + "/posts", cy.token).code(), "CAMP_NOT_ENTITLED");
  // A block target must hold an entitlement to this cohort; any other account id, real or not,
  // gives USER_NOT_FOUND.
  EXPECT_EQ(s.post(sp.base + "/blocks", {{"targetUserId", cy.user_id}}, sp.ada.token).code(), "USER_NOT_FOUND");
  EXPECT_EQ(s.post(sp.base + "/blocks", {{"targetUserId", sp.ada.user_id}}, sp.ada.token).code(), "CANNOT_BLOCK_SELF");

  // Another cohort's learner cannot reach this cohort's post through their own space.
  const std::string other = make_cohort(s, kCamp, -1)["cohortId"];
  // This grant is for a different camp and gives cy no way into this cohort.
  grant(s, cy, "graceful-refusal-7d");
  const Learner dee = sign_up(s, "dee@example.com");
  grant(s, dee, kCamp, other);
  // dee uses her own cohort's prefix with ada's post id, and the post is still not found, because
  // lookups stay inside the reader's cohort.
  EXPECT_EQ(s.send("PUT", "/api/mobile/v1/me/camps/" + other + "/community/posts/" + adas + "/like", nullptr, dee.token)
                .code(),
            "POST_NOT_FOUND");

  // Only ada's clock-dependent state matters here; after 22 days her summary reports no posting.
  advance_days(s, 22, {&sp.ada});
  const Json summary = s.get(sp.base, sp.ada.token).json();
  EXPECT_EQ(summary["permissions"]["canPost"], false);
  EXPECT_EQ(s.post(sp.base + "/posts", {{"body", "结营后"}}, sp.ada.token).code(), "COMMUNITY_READ_ONLY");
  // Reading still works after the space turns read-only: ada's one post is still listed.
  EXPECT_EQ(s.get(sp.base + "/posts", sp.ada.token).json()["items"].size(), 1u);
}

TEST(Community, HostileInputGetsItsCodeAndChangesNothing) {
  TestBackend s;
  const Space sp = space(s);
  const std::string posts = sp.base + "/posts";
  struct Case {
    std::string method, path;
    Json body;
    const char* code;
  };
  // Each case hits a different check: a blank body, a body of 4001 characters, a control
  // character, a non-string body, an unknown topic tag, a dayIndex sent as a string, a non-numeric
  // limit, a cursor and a tag shaped like SQL, unknown ids, an unknown report type, and an unknown
  // cohort.
  const std::vector<Case> cases = {
      {"POST", posts, {{"body", "   "}}, "INVALID_BODY"},
      {"POST", posts, {{"body", std::string(4001, 'x')}}, "INVALID_BODY"},
      {"POST", posts, {{"body", "含\u0007控制字符"}}, "INVALID_BODY"},
      {"POST", posts, {{"body", 42}}, "INVALID_BODY"},
      {"POST", posts, {{"body", "好"}, {"topicTag", "ads"}}, "INVALID_BODY"},
      {"POST", posts, {{"body", "好"}, {"dayIndex", "1"}}, "INVALID_BODY"},
      {"GET", posts + "?limit=lots", nullptr, "INVALID_BODY"},
      {"GET", posts + "?cursor=%27%20OR%201%3D1", nullptr, "INVALID_BODY"},
      {"GET", posts + "?topicTag=%27--", nullptr, "INVALID_BODY"},
      {"PUT", posts + "/post_nothing/like", nullptr, "POST_NOT_FOUND"},
      {"POST", posts + "/post_nothing/comments", {{"body", "回复"}}, "POST_NOT_FOUND"},
      {"DELETE", posts + "/post_nothing/comments/cmt_nothing", nullptr, "COMMENT_NOT_FOUND"},
      {"POST", sp.base + "/reports", {{"targetType", "user"}, {"targetId", "x"}, {"reasonCode", "spam"}}, "INVALID_BODY"},
      {"POST", sp.base + "/reports", {{"targetType", "post"}, {"targetId", "post_nothing"}, {"reasonCode", "spam"}},
       "POST_NOT_FOUND"},
      {"POST", sp.base + "/blocks", {{"targetUserId", "' OR 1=1 --"}}, "USER_NOT_FOUND"},
      {"DELETE", sp.base + "/blocks/usr_nothing", nullptr, "BLOCK_NOT_FOUND"},
      {"GET", "/api/mobile/v1/me/camps/coh_nothing/community", nullptr, "COHORT_NOT_FOUND"},
  };
  for (const auto& k : cases) {
    // Every case is sent as ada, a full member, so any failure comes from the input and not from
    // access.
    HttpAnswer a = s.send(k.method, k.path, k.body, sp.ada.token);
    EXPECT_EQ(a.code(), k.code) << k.method << " " << k.path << " " << k.body.dump() << " -> " << a.body;
  }
  // The feed stays empty, so none of the rejected posts left a row behind.
  EXPECT_TRUE(s.get(posts, sp.ada.token).json()["items"].empty()) << "nothing was posted";
}

}  // namespace
}  // namespace studio::devserver
