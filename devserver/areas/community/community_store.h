// A cohort's community space: posts and announcements, replies and likes,
// seen through the reader's blocks (a blocked learner's posts and replies
// are hidden from the one who blocked them).
#pragma once

#include "api/json.h"
#include "storage/database.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::devserver::community {

struct Reader {
  std::string account_id;
  std::string cohort_id;
};

struct Post {
  std::string id;
  std::optional<std::string> author_id;
  std::string author_name;
  std::string avatar_preset;
  std::string role;
  std::string kind;  // post | announcement
  std::string title;
  std::optional<long long> day_index;
  std::string topic_tag;
  std::string body;
  long long created_at = 0;
  long long like_count = 0;
  bool liked_by_me = false;
  long long comment_count = 0;
};

struct Comment {
  std::string id;
  std::string post_id;
  std::string author_id;
  std::string author_name;
  std::string body;
  long long created_at = 0;
};

struct PostQuery {
  int limit = 20;
  std::optional<std::string> cursor;  // from a previous page's nextCursor
  std::optional<long long> day_index;
  std::optional<std::string> topic_tag;
};

struct PostPage {
  std::vector<Post> items;
  std::optional<std::string> next_cursor;
};

// Newest first. ApiError INVALID_BODY for a cursor this server did not make.
PostPage list_posts(SqlSession& sql, const Reader& r, const PostQuery& q);
// A post of the reader's cohort that the reader may see.
std::optional<Post> find_post(SqlSession& sql, const Reader& r, const std::string& id);

Post add_post(SqlSession& sql, const Reader& r, const std::string& body, std::optional<long long> day_index,
              const std::string& topic_tag, long long now_ms);
// A coach's announcement (test control and staff tools).
Post add_announcement(SqlSession& sql, const std::string& cohort_id, const std::string& author_name,
                      const std::string& title, const std::string& body, long long now_ms);
// Only the author may delete: ApiError POST_NOT_FOUND, NOT_AUTHOR.
void delete_post(SqlSession& sql, const Reader& r, const std::string& id);

// Likes or unlikes (repeats change nothing); the post as it then stands.
Post set_like(SqlSession& sql, const Reader& r, const Post& post, bool liked, long long now_ms);

// Oldest first.
std::vector<Comment> list_comments(SqlSession& sql, const Reader& r, const std::string& post_id, int limit);
Comment add_comment(SqlSession& sql, const Reader& r, const std::string& post_id, const std::string& body,
                    long long now_ms);
// ApiError COMMENT_NOT_FOUND, NOT_AUTHOR.
void delete_comment(SqlSession& sql, const Reader& r, const std::string& post_id, const std::string& comment_id);

std::optional<Comment> find_comment(SqlSession& sql, const Reader& r, const std::string& comment_id);

Json post_json(const Post& p, const std::string& reader_id);
Json comment_json(const Comment& c, const std::string& reader_id);

}  // namespace studio::devserver::community
