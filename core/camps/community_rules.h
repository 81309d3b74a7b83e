// Rules of a cohort's community space: labels of topics, report reasons and
// coach roles; what the learner may do under the space's permissions; which
// texts may be sent; where a new post goes; merging feed pages; what blocking
// and unblocking a learner change; and the day badge of a post. The backend
// keeps the content; the space keeps nothing in the vault.
#pragma once

#include "api/json.h"

#include <string_view>

namespace studio::camps {

// Longest post or reply the composer accepts, in UTF-16 units as the editor counts.
inline constexpr std::size_t kCommunityTextLimit = 4000;

// {topics: [{id, label}] ("all" first), reasons: [{code, label}], roles: {role: badge}}
Json community_labels(std::string_view locale);

// The space's header and controls from its summary (null before it arrives):
//   {title, subtitle, announcement: {title, preview} | null,
//    canPost, canReply, banner: text | null}
Json community_space_view(const Json& summary, std::string_view locale);

// A post or reply as the learner wrote it: {ok: true, body} with the trimmed
// text, or {ok: false, message} when it is empty or too long. Posts also get
// `dayIndex` (when a number) and `topicTag` (when a known topic other than "all").
Json community_post_draft(std::string_view text, const Json& topic_tag, const Json& day_index,
                          std::string_view locale);
Json community_reply_draft(std::string_view text, std::string_view locale);

// The feed after a post was published under the filter `filter`:
// {posts, notice: {text, topic} | null}. The post goes on top when the filter
// shows its topic; otherwise the list stays and the notice offers the topic.
Json community_after_post(const Json& posts, const Json& post, std::string_view filter, std::string_view locale);

// A page of posts merged into the feed: replaces it (`append` false) or is
// added at the end; posts already shown and posts of blocked users are dropped.
Json community_merge_posts(const Json& current, const Json& page, bool append, const Json& blocked);

// The view after blocking `user` {userId, displayName}: every post and loaded
// reply of that user is gone and the user is on the blocked list.
//   replies: post id -> [comment]
//   {posts, replies, blocked, notice}
Json community_block(const Json& posts, const Json& replies, const Json& blocked, const Json& user,
                     std::string_view now_iso, std::string_view locale);

// The blocked list without `user_id`, and the notice: {blocked, notice}.
Json community_unblock(const Json& blocked, const Json& user_id, std::string_view locale);

// "Day {n}" for a post of backend day `day` (null when the post has no day).
Json community_day_badge(const Json& day, bool zero_based, std::string_view locale);

// The report request: {ok: true, body} or {ok: false, message} for an
// unknown target type or reason.
Json community_report_body(const Json& target_type, const Json& target_id, const Json& reason_code,
                           std::string_view note);

}  // namespace studio::camps
