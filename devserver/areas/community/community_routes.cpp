// A cohort's community space: the summary, the feed with its filters and
// pages, posting, likes, replies, deleting one's own content, reports and
// blocks. Only the cohort's enrolled learners reach it; the space turns
// read-only once the cohort's submissions close, and a muted learner reads
// without writing. Texts are stored as the learner wrote them (trimmed) and
// sent back as JSON text, never as markup.
#include "areas/camps/entitlements.h"
#include "areas/community/community_store.h"
#include "areas/community/moderation.h"
#include "server/call.h"
#include "server/clock.h"
#include "server/route_modules.h"

#include <algorithm>
#include <charconv>

namespace studio::devserver {
namespace {

using namespace community;

// Passed as the limit to the body field when it is read, so posts and comments have separate caps.
constexpr size_t kMaxPostChars = 4000;
constexpr size_t kMaxCommentChars = 1000;

// What every handler needs: the enrollment check's result, the reader used by the store's queries
// (account plus cohort), and whether writing is closed.
struct Space {
  camps::CohortAccess access;
  Reader reader;
  bool read_only = false;
};

// require_cohort_access is the gate for every community route. The space becomes read-only at the
// instant submissions close, because the comparison is >=.
Space space_of(Call& call) {
  auto access = camps::require_cohort_access(call.sql(), call.account_id(), call.param("cohortId"));
  const bool read_only = call.now_ms() >= access.cohort.calendar().submissions_close_ms();
  Reader reader{call.account_id(), access.cohort.id};
  return Space{std::move(access), std::move(reader), read_only};
}

// A space the caller may write in: ApiError COMMUNITY_READ_ONLY / COMMUNITY_MUTED otherwise.
Space writable_space(Call& call) {
  // Read-only is checked before mute, so a muted learner in a closed cohort gets
  // COMMUNITY_READ_ONLY.
  Space s = space_of(call);
  if (s.read_only) throw ApiError("COMMUNITY_READ_ONLY");
  if (is_muted(call.sql(), s.reader)) throw ApiError("COMMUNITY_MUTED");
  return s;
}

// Strips spaces, tabs, CR and LF at both ends: "  hi\n" → "hi"; text that is all whitespace gives
// "".
std::string trim(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// The emptiness check runs after trimming, so a body made only of whitespace is rejected as
// INVALID_BODY.
std::string body_text(Call& call, size_t max_chars) {
  const std::string body = trim(call.fields().text("body", max_chars));
  if (body.empty()) throw ApiError("INVALID_BODY", "body 不能为空");
  return body;
}

// A missing or empty parameter gives nullopt so the caller's default applies. Any trailing
// characters ("12a") or a value that does not fit a long long gives INVALID_BODY. A valid number
// is clamped, not rejected: with the range 1..50, limit=500 → 50 and limit=0 → 1.
std::optional<long long> query_number(Call& call, std::string_view name, long long min, long long max) {
  auto text = call.query(name);
  if (!text || text->empty()) return std::nullopt;
  long long v = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), v);
  if (error != std::errc{} || end != text->data() + text->size()) {
    throw ApiError("INVALID_BODY", std::string(name) + " 应为整数");
  }
  return std::clamp(v, min, max);
}

// The only topic tags accepted for filtering and posting.
bool known_topic(const std::string& t) {
  return t == "daily_work" || t == "question" || t == "reflection" || t == "intro";
}

// find_post matches only the reader's cohort and hides authors the reader blocked, so such posts
// answer POST_NOT_FOUND.
Post visible_post(Call& call, const Space& s) {
  auto p = find_post(call.sql(), s.reader, call.param("postId"));
  if (!p) throw ApiError("POST_NOT_FOUND");
  return *p;
}

Reply summary(Call& call) {
  const Space s = space_of(call);
  auto& sql = call.sql();
  // Members are the cohort's active entitlements, whatever their enrollment state.
  const long long members = sql.query_one(
      "SELECT COUNT(*) FROM camp_entitlements WHERE cohort_id = ? AND status = 'active'", {s.access.cohort.id})->integer(0);
  const long long announcements = sql.query_one(
      "SELECT COUNT(*) FROM community_posts WHERE cohort_id = ? AND kind = 'announcement'", {s.access.cohort.id})->integer(0);
  Json latest = nullptr;
  // The newest announcement wins; the id breaks ties between announcements created in the same
  // millisecond.
  if (auto row = sql.query_one("SELECT COALESCE(title, ''), body FROM community_posts WHERE cohort_id = ? AND "
                               "kind = 'announcement' ORDER BY created_at DESC, id DESC LIMIT 1",
                               {s.access.cohort.id})) {
    latest = Json{{"title", row->text(0)}, {"preview", first_code_points(row->text(1), 80)}};
  }
  // Posting and commenting are both refused when the space is read-only or the reader is muted,
  // the same rule writable_space enforces.
  const bool muted = is_muted(sql, s.reader);
  return ok({{"cohort", Json{{"id", s.access.cohort.id}, {"name", s.access.cohort.name}}},
             {"space", Json{{"memberCount", members}, {"announcementCount", announcements}}},
             {"latestAnnouncement", std::move(latest)},
             {"permissions", Json{{"canPost", !s.read_only && !muted},
                                  {"canComment", !s.read_only && !muted},
                                  {"isMuted", muted},
                                  {"readOnly", s.read_only}}}});
}

Reply posts(Call& call) {
  const Space s = space_of(call);
  PostQuery q;
  // Page size defaults to 20 and is clamped to 1..50.
  q.limit = static_cast<int>(query_number(call, "limit", 1, 50).value_or(20));
  q.cursor = call.query("cursor");
  // An empty cursor is treated as the first page.
  if (q.cursor && q.cursor->empty()) q.cursor.reset();
  q.day_index = query_number(call, "dayIndex", -1, 1000);
  // An empty tag or "all" means no topic filter; any other unknown tag is rejected.
  if (auto topic = call.query("topicTag"); topic && !topic->empty() && *topic != "all") {
    if (!known_topic(*topic)) throw ApiError("INVALID_BODY", "topicTag 无效");
    q.topic_tag = *topic;
  }
  const PostPage page = list_posts(call.sql(), s.reader, q);
  Json items = Json::array();
  for (const auto& p : page.items) items.push_back(post_json(p, call.account_id()));
  return ok({{"items", std::move(items)},
             {"nextCursor", page.next_cursor ? Json(*page.next_cursor) : Json(nullptr)}});
}

Reply create_post(Call& call) {
  // The body and the fields are validated before the space is checked, so a bad body gets
  // INVALID_BODY even where writing is closed.
  const std::string body = body_text(call, kMaxPostChars);
  Fields f = call.fields();
  const auto day = f.optional_integer("dayIndex", 0, 1000);
  const std::string topic = f.optional_text("topicTag", 20).value_or("daily_work");
  if (!known_topic(topic)) throw ApiError("INVALID_BODY", "topicTag 无效");
  const Space s = writable_space(call);
  // Answers 201 with the stored post as the author sees it.
  return ok({{"post", post_json(add_post(call.sql(), s.reader, body, day, topic, call.now_ms()), call.account_id())}}, 201);
}

Reply like(Call& call, bool liked) {
  // Likes go through space_of, not writable_space, so neither read-only nor a mute stops them. The
  // answer carries the recounted totals.
  const Space s = space_of(call);
  const Post p = set_like(call.sql(), s.reader, visible_post(call, s), liked, call.now_ms());
  return ok({{"likeCount", p.like_count}, {"likedByMe", p.liked_by_me}});
}

Reply comments(Call& call) {
  const Space s = space_of(call);
  const Post p = visible_post(call, s);
  // Defaults to 30 comments and is clamped to 1..100.
  const int limit = static_cast<int>(query_number(call, "limit", 1, 100).value_or(30));
  Json items = Json::array();
  for (const auto& c : list_comments(call.sql(), s.reader, p.id, limit)) items.push_back(comment_json(c, call.account_id()));
  return ok({{"items", std::move(items)}});
}

Reply create_comment(Call& call) {
  const std::string body = body_text(call, kMaxCommentChars);
  // The write permission is checked before the post is looked up, so in a closed space a missing
  // post still answers COMMUNITY_READ_ONLY.
  const Space s = writable_space(call);
  const Post p = visible_post(call, s);
  return ok({{"comment", comment_json(add_comment(call.sql(), s.reader, p.id, body, call.now_ms()), call.account_id())}},
            201);
}

Reply remove_post(Call& call) {
  const Space s = space_of(call);
  // Only the reader's own visible post can be deleted; the store raises POST_NOT_FOUND or
  // NOT_AUTHOR.
  delete_post(call.sql(), s.reader, call.param("postId"));
  return ok();
}

Reply remove_comment(Call& call) {
  const Space s = space_of(call);
  delete_comment(call.sql(), s.reader, call.param("postId"), call.param("commentId"));
  return ok();
}

Reply create_report(Call& call) {
  Fields f = call.fields();
  const std::string type = f.text("targetType", 20);
  const std::string id = f.text("targetId", 64);
  const std::string reason = f.text("reasonCode", 20);
  // The note is optional, capped at 500, and stored trimmed; the other fields are required.
  const std::string note = trim(f.optional_text("note", 500).value_or(""));
  const Space s = space_of(call);
  report(call.sql(), s.reader, type, id, reason, note, call.now_ms());
  return ok();
}

Reply blocks(Call& call) {
  const Space s = space_of(call);
  // Defaults to 100 blocked users and is clamped to 1..200.
  return ok({{"items", blocked_users(call.sql(), s.reader,
                                     static_cast<int>(query_number(call, "limit", 1, 200).value_or(100)))}});
}

Reply create_block(Call& call) {
  // Blocks and unblocks need only enrollment, not a writable space.
  const std::string user_id = call.fields().text("targetUserId", 64);
  const Space s = space_of(call);
  block(call.sql(), s.reader, user_id, call.now_ms());
  return ok();
}

Reply remove_block(Call& call) {
  const Space s = space_of(call);
  unblock(call.sql(), s.reader, call.param("userId"));
  return ok();
}

Reply test_announcement(Call& call) {
  Fields f = call.fields();
  const std::string cohort_id = f.text("cohortId", 64);
  if (!camps::find_cohort(call.sql(), cohort_id)) throw ApiError("COHORT_NOT_FOUND");
  // Announcements need an existing cohort and get a default author name when none is given. They
  // are rendered with an empty reader id, so isMine is false.
  const Post p = add_announcement(call.sql(), cohort_id, f.optional_text("authorName", 40).value_or("主讲教练"),
                                  f.text("title", 80), f.text("body", kMaxPostChars), call.now_ms());
  return ok({{"post", post_json(p, "")}}, 201);
}

Reply test_mute(Call& call) {
  Fields f = call.fields();
  const std::string cohort_id = f.text("cohortId", 64);
  const std::string user_id = f.text("userId", 64);
  if (!camps::find_cohort(call.sql(), cohort_id)) throw ApiError("COHORT_NOT_FOUND");
  // Both the cohort and the account must exist before a mute is recorded.
  if (!call.sql().query_one("SELECT id FROM accounts WHERE id = ?", {user_id})) throw ApiError("USER_NOT_FOUND");
  mute(call.sql(), cohort_id, user_id, call.now_ms());
  return ok();
}

}  // namespace

void register_community_routes(RouteTable& routes, Services&) {
  const std::string base = "/api/mobile/v1/me/camps/{cohortId}/community";
  routes.add("GET", base, Access::Account, summary);
  routes.add("GET", base + "/posts", Access::Account, posts);
  // Creating posts and comments is marked idempotent, so a retried request with the same key does
  // not post twice.
  routes.add("POST", base + "/posts", Access::Account, create_post, {.idempotent = true});
  // PUT sets the caller's like and DELETE clears it, and both run through the same handler.
  routes.add("PUT", base + "/posts/{postId}/like", Access::Account, [](Call& c) { return like(c, true); });
  routes.add("DELETE", base + "/posts/{postId}/like", Access::Account, [](Call& c) { return like(c, false); });
  routes.add("GET", base + "/posts/{postId}/comments", Access::Account, comments);
  routes.add("POST", base + "/posts/{postId}/comments", Access::Account, create_comment, {.idempotent = true});
  routes.add("DELETE", base + "/posts/{postId}", Access::Account, remove_post);
  routes.add("DELETE", base + "/posts/{postId}/comments/{commentId}", Access::Account, remove_comment);
  routes.add("POST", base + "/reports", Access::Account, create_report);
  routes.add("GET", base + "/blocks", Access::Account, blocks);
  routes.add("POST", base + "/blocks", Access::Account, create_block);
  routes.add("DELETE", base + "/blocks/{userId}", Access::Account, remove_block);
  // Test-control routes use TestControl access rather than an account.
  routes.add("POST", "/test-control/community/announcements", Access::TestControl, test_announcement);
  routes.add("POST", "/test-control/community/mutes", Access::TestControl, test_mute);
}

}  // namespace studio::devserver
