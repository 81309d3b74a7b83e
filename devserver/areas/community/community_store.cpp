/*
 * Reads and writes a cohort's posts, comments and likes for one reader. Every post read is
 * kPostSelect plus not_blocked, with post_params supplying the reader's account and cohort in
 * placeholder order. That single query yields the author's name, the like count, the reader's own
 * like and a comment count that leaves out blocked authors. Each write inserts a row and reads it
 * back through find_post or find_comment, so callers get the same view a later read would give.
 * Feed pages are ordered by (created_at, id) descending and continue from an opaque cursor made
 * from the last item.
 */
#include "areas/community/community_store.h"

#include "areas/accounts/member_name.h"
#include "server/auth.h"
#include "server/clock.h"
#include "server/page_cursor.h"
#include "server/reply.h"


namespace studio::devserver::community {
namespace {

// Hides what the reader blocked; `author` is the column holding the author's id.
std::string not_blocked(const std::string& author) {
  // Adds two placeholders, cohort and then blocker, at the point where the clause is appended. The
  // IS NULL test keeps coach posts, which have no author id; NULL NOT IN (...) would otherwise
  // evaluate to NULL and hide them.
  return " AND (" + author +
         " IS NULL OR " + author +
         " NOT IN (SELECT blocked_id FROM community_blocks WHERE cohort_id = ? AND blocker_id = ?))";
}

// A coach's post carries its author's name; a learner's is named from their account.
const std::string kPostSelect =
    "SELECT p.id, p.author_id, p.author_name, COALESCE(a.avatar_preset, ''), p.role, "
    "p.kind, COALESCE(p.title, ''), p.day_index, COALESCE(p.topic_tag, ''), p.body, p.created_at, "
    "(SELECT COUNT(*) FROM community_likes l WHERE l.post_id = p.id), "
    "(SELECT COUNT(*) FROM community_likes l WHERE l.post_id = p.id AND l.account_id = ?), "
    "(SELECT COUNT(*) FROM community_comments c WHERE c.post_id = p.id AND c.author_id NOT IN "
    "  (SELECT blocked_id FROM community_blocks WHERE cohort_id = ? AND blocker_id = ?)), " +
    std::string(accounts::kMemberNameColumns) +
    " FROM community_posts p LEFT JOIN accounts a ON a.id = p.author_id WHERE p.cohort_id = ?";

// The member named by the account columns of a row, from `first` on.
std::string name_from(const SqlRow& row, int first) {
  // Reads three consecutive account columns starting at `first` and passes them to member_name.
  return accounts::member_name(row.optional_text(first), row.optional_text(first + 1), row.optional_text(first + 2));
}

SqlParams post_params(const Reader& r) {
  // Six values in placeholder order: the reader's like, the blocked-comment subquery (cohort,
  // account), p.cohort_id, then not_blocked (cohort, account). Any extra parameters must be
  // appended after these.
  return {r.account_id, r.cohort_id, r.account_id, r.cohort_id, r.cohort_id, r.account_id};
}

Post post_from(const SqlRow& row) {
  Post p;
  p.id = row.text(0);
  p.author_id = row.optional_text(1);
  const auto coach_name = row.optional_text(2);
  // A stored author_name marks a coach post. Otherwise a learner's name is built from the account
  // columns at index 14, and a row with neither gets "".
  p.author_name = coach_name ? *coach_name : p.author_id ? name_from(row, 14) : std::string();
  p.avatar_preset = row.text(3);
  p.role = row.text(4);
  p.kind = row.text(5);
  p.title = row.text(6);
  p.day_index = row.optional_integer(7);
  p.topic_tag = row.text(8);
  p.body = row.text(9);
  p.created_at = row.integer(10);
  p.like_count = row.integer(11);
  // The reader's like count is 0 or 1 because of the (post_id, account_id) conflict key, and it
  // becomes a flag.
  p.liked_by_me = row.integer(12) > 0;
  p.comment_count = row.integer(13);
  return p;
}

// The inner join on accounts drops comments whose author has no account row. The trailing space
// lets callers append their WHERE or JOIN.
const std::string kCommentSelect = "SELECT c.id, c.post_id, c.author_id, c.body, c.created_at, " +
                                   std::string(accounts::kMemberNameColumns) +
                                   " FROM community_comments c JOIN accounts a ON a.id = c.author_id ";

Comment comment_from(const SqlRow& row) {
  return Comment{row.text(0), row.text(1), row.text(2), name_from(row, 5), row.text(3), row.integer(4)};
}

Json optional_number(const std::optional<long long>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

// Asks for limit + 1 rows to learn whether more exist. With limit 20, 21 rows mean the 21st is
// dropped and the cursor is taken from the 20th.
PostPage list_posts(SqlSession& sql, const Reader& r, const PostQuery& q) {
  std::string where = not_blocked("p.author_id");
  SqlParams params = post_params(r);
  if (q.cursor) {
    const auto [at, id] = read_page_cursor(*q.cursor);
    where += " AND (p.created_at < ? OR (p.created_at = ? AND p.id < ?))";
    params.insert(params.end(), {at, at, id});
  }
  if (q.day_index) {
    where += " AND p.day_index = ?";
    params.push_back(*q.day_index);
  }
  if (q.topic_tag) {
    where += " AND p.topic_tag = ?";
    params.push_back(*q.topic_tag);
  }
  // The last placeholder is LIMIT, so it is pushed after every filter value.
  params.push_back(static_cast<long long>(q.limit + 1));
  PostPage page;
  for (const auto& row : sql.query(kPostSelect + where + " ORDER BY p.created_at DESC, p.id DESC LIMIT ?",
                                   params)) {
    page.items.push_back(post_from(row));
  }
  if (static_cast<int>(page.items.size()) > q.limit) {
    page.items.pop_back();
    page.next_cursor = page_cursor(page.items.back().created_at, page.items.back().id);
  }
  return page;
}

std::optional<Post> find_post(SqlSession& sql, const Reader& r, const std::string& id) {
  // Ids longer than 64 characters cannot match and return nullopt without a query.
  if (id.size() > 64) return std::nullopt;
  SqlParams params = post_params(r);
  params.push_back(id);
  auto row = sql.query_one(kPostSelect + not_blocked("p.author_id") + " AND p.id = ?", params);
  if (!row) return std::nullopt;
  return post_from(*row);
}

Post add_post(SqlSession& sql, const Reader& r, const std::string& body, std::optional<long long> day_index,
              const std::string& topic_tag, long long now_ms) {
  const std::string id = new_id("post_");
  sql.execute(
      "INSERT INTO community_posts (id, cohort_id, author_id, role, kind, day_index, topic_tag, body, created_at) "
      "VALUES (?, ?, ?, 'learner', 'post', ?, ?, ?, ?)",
      {id, r.cohort_id, r.account_id, day_index ? SqlValue(*day_index) : SqlValue(nullptr),
       topic_tag.empty() ? SqlValue(nullptr) : SqlValue(topic_tag), body, now_ms});
  // Reading the post back fills in the name, avatar and counts as the author sees them.
  return *find_post(sql, r, id);
}

Post add_announcement(SqlSession& sql, const std::string& cohort_id, const std::string& author_name,
                      const std::string& title, const std::string& body, long long now_ms) {
  const std::string id = new_id("post_");
  sql.execute(
      "INSERT INTO community_posts (id, cohort_id, author_name, role, kind, title, body, created_at) "
      "VALUES (?, ?, ?, 'lead_coach', 'announcement', ?, ?, ?)",
      {id, cohort_id, author_name, title, body, now_ms});
  // Read back with no reader account, so nothing is hidden by blocks and the reader has no like.
  return *find_post(sql, Reader{"", cohort_id}, id);
}

void delete_post(SqlSession& sql, const Reader& r, const std::string& id) {
  auto post = find_post(sql, r, id);
  if (!post) throw ApiError("POST_NOT_FOUND");
  // Coach posts have no author id and so never match; the DELETE also filters by author.
  if (post->author_id != r.account_id) throw ApiError("NOT_AUTHOR");
  sql.execute("DELETE FROM community_posts WHERE id = ? AND author_id = ?", {id, r.account_id});
}

Post set_like(SqlSession& sql, const Reader& r, const Post& post, bool liked, long long now_ms) {
  if (liked) {
    // ON CONFLICT makes a repeated like a no-op, and deleting an absent like changes nothing, so
    // both directions can be repeated.
    sql.execute("INSERT INTO community_likes (post_id, account_id, created_at) VALUES (?, ?, ?) "
                "ON CONFLICT (post_id, account_id) DO NOTHING",
                {post.id, r.account_id, now_ms});
  } else {
    sql.execute("DELETE FROM community_likes WHERE post_id = ? AND account_id = ?", {post.id, r.account_id});
  }
  return *find_post(sql, r, post.id);
}

std::vector<Comment> list_comments(SqlSession& sql, const Reader& r, const std::string& post_id, int limit) {
  std::vector<Comment> out;
  // Oldest first. The post's cohort is not checked here; the routes pass a post already found
  // through find_post.
  for (const auto& row : sql.query(
           kCommentSelect + "WHERE c.post_id = ?" +
               not_blocked("c.author_id") + " ORDER BY c.created_at, c.id LIMIT ?",
           {post_id, r.cohort_id, r.account_id, static_cast<long long>(limit)})) {
    out.push_back(comment_from(row));
  }
  return out;
}

std::optional<Comment> find_comment(SqlSession& sql, const Reader& r, const std::string& comment_id) {
  if (comment_id.size() > 64) return std::nullopt;
  // The join to posts confines the comment to the reader's cohort; a blocked author's comment is
  // not found.
  auto row = sql.query_one(
      kCommentSelect + "JOIN community_posts p ON p.id = c.post_id WHERE c.id = ? AND p.cohort_id = ?" +
          not_blocked("c.author_id"),
      {comment_id, r.cohort_id, r.cohort_id, r.account_id});
  if (!row) return std::nullopt;
  return comment_from(*row);
}

Comment add_comment(SqlSession& sql, const Reader& r, const std::string& post_id, const std::string& body,
                    long long now_ms) {
  const std::string id = new_id("cmt_");
  sql.execute("INSERT INTO community_comments (id, post_id, author_id, body, created_at) VALUES (?, ?, ?, ?, ?)",
              {id, post_id, r.account_id, body, now_ms});
  return *find_comment(sql, r, id);
}

void delete_comment(SqlSession& sql, const Reader& r, const std::string& post_id, const std::string& comment_id) {
  auto c = find_comment(sql, r, comment_id);
  // A comment under a different post than the path names is reported as not found.
  if (!c || c->post_id != post_id) throw ApiError("COMMENT_NOT_FOUND");
  if (c->author_id != r.account_id) throw ApiError("NOT_AUTHOR");
  sql.execute("DELETE FROM community_comments WHERE id = ? AND author_id = ?", {comment_id, r.account_id});
}

Json post_json(const Post& p, const std::string& reader_id) {
  Json doc{{"id", p.id},
           {"kind", p.kind},
           {"author", Json{{"userId", p.author_id ? Json(*p.author_id) : Json(nullptr)},
                           {"displayName", p.author_name},
                           {"avatarPreset", p.avatar_preset.empty() ? Json(nullptr) : Json(p.avatar_preset)},
                           {"role", p.role}}},
           {"createdAt", iso_time(p.created_at)},
           {"dayIndex", optional_number(p.day_index)},
           {"topicTag", p.topic_tag.empty() ? Json(nullptr) : Json(p.topic_tag)},
           {"body", p.body},
           {"likeCount", p.like_count},
           {"likedByMe", p.liked_by_me},
           {"commentCount", p.comment_count},
           {"isMine", p.author_id && *p.author_id == reader_id}};
  if (!p.title.empty()) doc["title"] = p.title;
  return doc;
}

Json comment_json(const Comment& c, const std::string& reader_id) {
  // Comments always have an author account, so userId is never null here.
  return Json{{"id", c.id},
              {"author", Json{{"userId", c.author_id}, {"displayName", c.author_name}}},
              {"createdAt", iso_time(c.created_at)},
              {"body", c.body},
              {"isMine", c.author_id == reader_id}};
}

}  // namespace studio::devserver::community
