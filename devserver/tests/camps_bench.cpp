// Benchmarks of the camp areas on the reference backend, in a cohort of a
// realistic size (30 learners, three days in; 600 posts with 600 replies
// and 1 200 likes in its community):
//   CampDayLoad           a learner's day document (lesson, submission, letter)
//   CampWorkspace         the cohort workspace (every day with its state)
//   CampSubmission        a submitted version of a day, reviewed at once
//   CommunityFeedFirst    the feed's first page for a learner who blocked two
//   CommunityFeedDeep     its twentieth page (through the cursors)
#include "areas/camps/cohort_calendar.h"
#include "bench_server.h"

#include <string>
#include <vector>

namespace {

using studio::Json;
using studio::array_or_empty;
using studio::integer_or;
using studio::object_or_empty;
using studio::string_or;
using namespace studio::devserver;
using namespace studio::devserver::bench;

// The program slug used both to create the cohort and to grant each learner access to it.
const std::string kCamp = "concise-expression-7d";
constexpr int kLearners = 30;
constexpr int kPosts = 600;
constexpr int kComments = 600;
constexpr int kLikes = 1200;

// A static payload shared by every submission; BM_CampSubmission copies it and changes only the
// response text.
const Json& form_answer() {
  static const Json answer = {
      {"response", "我希望周五前拿到你的确认，因为下周一要交给客户；如果来不及，先告诉我哪一部分最难，我们一起缩小范围。"},
      {"situation", "和同事约定交付时间"},
      {"usedMove", "先说结论"}};
  return answer;
}

// Setup data that every camp benchmark reads. activity_ids keeps the workspace's listed order, and
// day1_submission belongs to learner 0.
struct Cohort {
  std::string id;
  std::string base;  // "/api/mobile/v1/me/camps/<id>"
  std::vector<Account> learners;
  std::vector<long long> activity_ids;
  std::string day1_submission;
};

// One cohort, started three days ago, its learners, their day-1 homework and
// a lively community; made once for every benchmark here.
const Cohort& cohort() {
  // An immediately invoked lambda behind a static, so setup runs on the first benchmark's first
  // call, before timed starts its clock, and only once per process.
  static const Cohort c = [] {
    Cohort out;
    // The server's own clock from test control is used, so the start date matches the server's
    // idea of now; a missing field gives 0.
    const long long now = integer_or(request("/test-control/clock").json(), "nowMs", 0);
    // The start date is two of camps::kDayMs before that now, and the capacity leaves ten free
    // places above the 30 learners.
    const Json made = post("/test-control/cohorts", {{"programSlug", kCamp},
                                                     {"startDate", camps::local_date(now - 2 * camps::kDayMs, 480)},
                                                     {"capacity", kLearners + 10}})
                          .json();
    out.id = string_or(made["cohort"], "cohortId");
    out.base = "/api/mobile/v1/me/camps/" + out.id;
    for (int i = 0; i < kLearners; ++i) {
      Account a = new_account("camper" + std::to_string(i) + "@example.com");
      // Each new account is granted the program inside this cohort before it is used.
      post("/test-control/grants", {{"userId", a.user_id}, {"programSlug", kCamp}, {"cohortId", out.id}});
      out.learners.push_back(a);
    }
    const std::string& token = out.learners[0].token;
    // The activity ids come from learner 0's workspace; activity_ids[0], the first listed
    // activity, is the one everyone submits below.
    const Json workspace = request(out.base + "/workspace", nullptr, token).json();
    for (const Json& a : array_or_empty(object_or_empty(workspace, "workspace"), "activities")) {
      out.activity_ids.push_back(integer_or(a, "id", 0));
    }
    for (const Account& a : out.learners) {
      const Json sent = post(out.base + "/submissions",
                             {{"activityId", out.activity_ids[0]}, {"formData", form_answer()}, {"submitNow", true}},
                             a.token)
                            .json();
      // Comparing addresses picks out the first learner, whose submission id the revision
      // benchmark reuses.
      if (&a == &out.learners[0]) out.day1_submission = string_or(sent, "submissionId");
    }
    const std::string community = out.base + "/community";
    std::vector<std::string> posts;
    for (int i = 0; i < kPosts; ++i) {
      // Authors rotate through the learners, dayIndex cycles 1 to 3, and every seventh post is
      // tagged "question"; for example, post 14 is by learner 14 with dayIndex 3 and the question
      // tag.
      const Account& author = out.learners[static_cast<size_t>(i % kLearners)];
      const Json p = post(community + "/posts",
                          {{"body", "第 " + std::to_string(i) + " 条：今天试着先说结论，再给两个选项。"},
                           {"dayIndex", 1 + i % 3}, {"topicTag", i % 7 == 0 ? "question" : "daily_work"}},
                          author.token)
                         .json();
      posts.push_back(string_or(p["post"], "id"));
    }
    for (int i = 0; i < kComments; ++i) {
      // Since 7 and 600 share no factor, i*7 % 600 hits each post exactly once, so every post gets
      // one comment, written by learner (i+1) % 30.
      post(community + "/posts/" + posts[static_cast<size_t>(i * 7 % kPosts)] + "/comments", {{"body", "学到了，谢谢分享"}},
           out.learners[static_cast<size_t>((i + 1) % kLearners)].token);
    }
    for (int i = 0; i < kLikes; ++i) {
      // Post p is liked at i=p by learner p % 30 and at i=p+600 by learner (p+1) % 30, so each
      // post gets two likes from different learners.
      request(community + "/posts/" + posts[static_cast<size_t>(i % kPosts)] + "/like", nullptr,
              out.learners[static_cast<size_t>((i / kPosts + i) % kLearners)].token, "PUT");
    }
    // Learner 0 blocks learners 7 and 11, so both feed benchmarks read with two blocks in place.
    for (int blocked : {7, 11}) {
      post(community + "/blocks", {{"targetUserId", out.learners[static_cast<size_t>(blocked)].user_id}},
           out.learners[0].token);
    }
    return out;
  }();
  return c;
}

void BM_CampDayLoad(benchmark::State& state) {
  const Cohort& c = cohort();
  timed(state, [&] {
    const Answer a = request(c.base + "/days/1", nullptr, c.learners[0].token);
    // Besides status 200, the raw body must contain a `"feedback":{` object with exactly that
    // spacing.
    return a.status == 200 && a.body.find("\"feedback\":{") != std::string::npos;
  });
  add_memory(state);
}
// Fixed iteration counts keep the p50/p99 sample sizes the same from run to run.
BENCHMARK(BM_CampDayLoad)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_CampWorkspace(benchmark::State& state) {
  const Cohort& c = cohort();
  timed(state, [&] { return request(c.base + "/workspace", nullptr, c.learners[0].token).status == 200; });
  add_memory(state);
}
BENCHMARK(BM_CampWorkspace)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_CampSubmission(benchmark::State& state) {
  const Cohort& c = cohort();
  // n keeps counting across iterations, so each revision's response text is different.
  int n = 0;
  timed(state, [&] {
    Json form = form_answer();
    form["response"] = form["response"].get<std::string>() + "第 " + std::to_string(++n) + " 版。";
    return post(c.base + "/submissions/" + c.day1_submission + "/revisions", {{"formData", form}}, c.learners[0].token)
               .status == 200;
  });
  add_memory(state);
}
BENCHMARK(BM_CampSubmission)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_CommunityFeedFirst(benchmark::State& state) {
  const Cohort& c = cohort();
  timed(state, [&] {
    const Answer a = request(c.base + "/community/posts?limit=20", nullptr, c.learners[0].token);
    // The page counts only when it holds exactly 20 items.
    return a.status == 200 && a.json()["items"].size() == 20;
  });
  add_memory(state);
}
BENCHMARK(BM_CommunityFeedFirst)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_CommunityFeedDeep(benchmark::State& state) {
  const Cohort& c = cohort();
  // Computed once: 19 requests, each following the previous nextCursor, leave the cursor for page
  // 20. A missing cursor becomes "", and the next request then starts from the first page again.
  static const std::string cursor = [&] {
    std::string next;
    for (int page = 1; page < 20; ++page) {
      const Json p = request(c.base + "/community/posts?limit=20" + (next.empty() ? "" : "&cursor=" + next), nullptr,
                             c.learners[0].token)
                         .json();
      next = string_or(p, "nextCursor");
    }
    return next;
  }();
  timed(state, [&] {
    const Answer a = request(c.base + "/community/posts?limit=20&cursor=" + cursor, nullptr, c.learners[0].token);
    return a.status == 200 && a.json()["items"].size() == 20;
  });
  add_memory(state);
}
BENCHMARK(BM_CommunityFeedDeep)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
