/*
 * Holds the label tables and text rules of the cohort community space. It checks post, reply and
 * report bodies, returning either {ok:false, message} or {ok:true, body}. It also computes updated
 * post, reply and block lists after a post, a page load, a block or an unblock. Each function is
 * stateless: it takes the current lists and returns new ones. Ids are compared by their text, so a
 * string id and an integer id with the same digits match.
 */
#include "camps/community_rules.h"

#include "client/unicode_text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace studio::camps {
namespace {

struct Label {
  const char* id;
  const char* zh;
  const char* other;
};

// "all" is a filter choice only; post drafts never carry it as a tag.
constexpr Label kTopics[] = {
    {"all", "全部动态", "All"},
    {"daily_work", "每日实作", "Daily Work"},
    {"question", "提问交流", "Questions"},
    {"reflection", "复盘体会", "Reflections"},
    {"intro", "入营破冰", "Intros"},
};

// Reports are accepted only with one of these reason ids.
constexpr Label kReasons[] = {
    {"spam", "广告刷屏", "Spam"},
    {"harassment", "骚扰/不友善", "Harassment"},
    {"privacy", "泄露隐私信息", "Privacy"},
    {"unsafe", "不适当内容", "Unsafe"},
    {"other", "其他原因", "Other"},
};

constexpr Label kRoles[] = {
    {"lead_coach", "主讲教练", "Lead Coach"},
    {"assistant_coach", "助教", "Coach"},
};

bool zh(std::string_view locale) { return locale == "zh-Hans"; }

// Linear search by id; returns null when no entry matches.
template <std::size_t N>
const Label* find(const Label (&table)[N], std::string_view id) {
  for (const Label& l : table) {
    if (id == l.id) return &l;
  }
  return nullptr;
}

// A member of an object, else null (never throws on other values).
Json field(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  return v != nullptr ? *v : Json();
}

// Ids arrive as texts or integers; compared by their text.
std::string id_text(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  // An integer id is written out in decimal, so 42 and "42" compare equal. Any other type gives an
  // empty text, which never matches in `in_list` or in the checks that require a non-empty id.
  if (v.is_number_integer()) return v.dump();
  return "";
}

std::string author_id(const Json& item) { return id_text(field(object_or_empty(item, "author"), "userId")); }

// Entries may be bare ids or objects with a userId, the shape of stored block entries.
bool in_list(const Json& ids, std::string_view id) {
  if (id.empty() || !ids.is_array()) return false;
  for (const Json& v : ids) {
    const std::string text = v.is_object() ? id_text(field(v, "userId")) : id_text(v);
    if (text == id) return true;
  }
  return false;
}

Json message(std::string text) { return Json{{"ok", false}, {"message", std::move(text)}}; }

// The trimmed text, or the reason it cannot be sent.
Json checked_text(std::string_view raw, std::string_view locale, bool post) {
  const std::string_view trimmed = text::trim(raw);
  if (trimmed.empty()) {
    if (post) return message(zh(locale) ? "请先写下要分享的内容。" : "Write something to share first.");
    return message(zh(locale) ? "请先写下回复内容。" : "Write a reply first.");
  }
  // The length is measured in UTF-16 units of the trimmed text, and the error message reports both
  // the limit and the current count.
  const std::size_t length = text::utf16_length(trimmed);
  if (length > kCommunityTextLimit) {
    const std::string limit = std::to_string(kCommunityTextLimit);
    const std::string now = std::to_string(length);
    return message(zh(locale) ? std::string(post ? "动态" : "回复") + "最多 " + limit + " 字（当前 " + now +
                                    " 字），请精简后再发布。"
                              : std::string(post ? "Posts" : "Replies") + " can be at most " + limit +
                                    " characters (this one has " + now + "). Please shorten it.");
  }
  return Json{{"ok", true}, {"body", Json{{"body", std::string(trimmed)}}}};
}

// An unknown topic id is shown as the id itself.
std::string topic_label(std::string_view id, std::string_view locale) {
  const Label* l = find(kTopics, id);
  return l == nullptr ? std::string(id) : (zh(locale) ? l->zh : l->other);
}

// Uses the trimmed display name, else "#" plus the user id. The `notice` flag changes only the
// Chinese prefix.
std::string display_name(const Json& user, std::string_view locale, bool notice) {
  const std::string name(text::trim(string_or(user, "displayName")));
  if (!name.empty()) return name;
  const std::string id = id_text(field(user, "userId"));
  if (notice) return (zh(locale) ? "用户 #" : "User #") + id;
  return (zh(locale) ? "学员 #" : "User #") + id;
}

}  // namespace

Json community_labels(std::string_view locale) {
  Json topics = Json::array();
  for (const Label& l : kTopics) topics.push_back(Json{{"id", l.id}, {"label", zh(locale) ? l.zh : l.other}});
  Json reasons = Json::array();
  for (const Label& l : kReasons) reasons.push_back(Json{{"code", l.id}, {"label", zh(locale) ? l.zh : l.other}});
  Json roles = Json::object();
  for (const Label& l : kRoles) roles[l.id] = zh(locale) ? l.zh : l.other;
  return Json{{"topics", topics}, {"reasons", reasons}, {"roles", roles}};
}

Json community_space_view(const Json& summary, std::string_view locale) {
  const bool known = summary.is_object();
  const std::string cohort_name(text::trim(string_or(object_or_empty(summary, "cohort"), "name")));
  const Json& space = object_or_empty(summary, "space");
  const Json& permissions = object_or_empty(summary, "permissions");
  const bool muted = bool_or(permissions, "isMuted", false);
  // Before the summary arrives nothing may be sent: the controls appear once
  // the backend has said what is allowed.
  const bool can_post = known && bool_or(permissions, "canPost", false) && !muted;
  const bool can_reply = known && bool_or(permissions, "canComment", false) && !muted;

  std::string subtitle;
  if (!known) {
    subtitle = zh(locale) ? "与同班伙伴交流实作体会、提问互助" : "Share practice notes and reflections with your cohort";
  } else {
    // Negative or missing counts are shown as 0.
    const std::string members = std::to_string(std::max(0LL, integer_or(space, "memberCount", 0)));
    const std::string notes = std::to_string(std::max(0LL, integer_or(space, "announcementCount", 0)));
    subtitle = zh(locale) ? members + " 位同学共同练习 · " + notes + " 条班级公告"
                          : members + " learners · " + notes + " announcements";
  }

  Json announcement = nullptr;
  const Json& latest = object_or_empty(summary, "latestAnnouncement");
  // The announcement is shown when either its title or its preview is non-blank.
  if (!text::is_blank(string_or(latest, "title")) || !text::is_blank(string_or(latest, "preview"))) {
    announcement = Json{{"title", string_or(latest, "title")}, {"preview", string_or(latest, "preview")}};
  }

  Json banner = nullptr;
  // The muted message outranks the read-only one. Neither is shown before the summary is known.
  if (known && muted) {
    banner = zh(locale) ? "当前账号在班级空间处于禁言状态，暂时只能浏览动态。"
                        : "Your account is currently muted in this cohort space (read-only).";
  } else if (known && !bool_or(permissions, "canPost", false)) {
    banner = zh(locale) ? "当前营期空间为只读模式，可随时回看班级公告与往期同学分享。"
                        : "This cohort space is currently read-only.";
  }
  return Json{{"title", !cohort_name.empty() ? cohort_name
                                             : std::string(zh(locale) ? "班级学习空间" : "Cohort Learning Space")},
              {"subtitle", subtitle},
              {"announcement", announcement},
              {"canPost", can_post},
              {"canReply", can_reply},
              {"banner", banner}};
}

// Runs the text check first and adds the optional fields only to a valid body.
Json community_post_draft(std::string_view text_in, const Json& topic_tag, const Json& day_index,
                          std::string_view locale) {
  Json out = checked_text(text_in, locale, true);
  if (!out["ok"].get<bool>()) return out;
  Json& body = out["body"];
  // A finite numeric day is floored: 3.7 becomes 3 and -0.5 becomes -1. A non-numeric day is left
  // out.
  if (day_index.is_number() && std::isfinite(day_index.get<double>())) {
    body["dayIndex"] = static_cast<long long>(std::floor(day_index.get<double>()));
  }
  // Only a known topic other than "all" is sent; any other tag is dropped silently.
  if (topic_tag.is_string() && topic_tag.get<std::string>() != "all" && find(kTopics, topic_tag.get<std::string>())) {
    body["topicTag"] = topic_tag;
  }
  return out;
}

Json community_reply_draft(std::string_view text_in, std::string_view locale) {
  return checked_text(text_in, locale, false);
}

Json community_after_post(const Json& posts, const Json& post, std::string_view filter, std::string_view locale) {
  Json list = posts.is_array() ? posts : Json::array();
  if (!post.is_object()) return Json{{"posts", list}, {"notice", nullptr}};
  const std::string topic = string_or(post, "topicTag");
  // When the current filter would show the post, it goes first and any older entry with the same
  // id is removed. Otherwise the list is unchanged and a notice names the topic it went to.
  if (filter.empty() || filter == "all" || filter == topic) {
    Json out = Json::array({post});
    const std::string id = id_text(field(post, "id"));
    for (const Json& p : list) {
      if (id.empty() || id_text(field(p, "id")) != id) out.push_back(p);
    }
    return Json{{"posts", out}, {"notice", nullptr}};
  }
  const std::string label = topic_label(topic, locale);
  const std::string text = zh(locale) ? "已发布到「" + label + "」分类，当前列表正按其他分类筛选。"
                                      : "Published under \"" + label + "\" while viewing a different topic filter.";
  return Json{{"posts", list}, {"notice", Json{{"text", text}, {"topic", topic}}}};
}

// In append mode, the current posts come first, followed by the page. Otherwise the page replaces
// them. Non-objects and posts by blocked authors are dropped. The first post with a given id wins,
// and posts without an id are never treated as duplicates.
Json community_merge_posts(const Json& current, const Json& page, bool append, const Json& blocked) {
  Json out = Json::array();
  auto seen = [&out](const std::string& id) {
    return !id.empty() && std::any_of(out.begin(), out.end(),
                                      [&](const Json& p) { return id_text(field(p, "id")) == id; });
  };
  auto add_all = [&](const Json& list) {
    if (!list.is_array()) return;
    for (const Json& p : list) {
      if (!p.is_object() || in_list(blocked, author_id(p))) continue;
      const std::string id = id_text(field(p, "id"));
      if (!seen(id)) out.push_back(p);
    }
  };
  if (append) add_all(current);
  add_all(page);
  return out;
}

Json community_block(const Json& posts, const Json& replies, const Json& blocked, const Json& user,
                     std::string_view now_iso, std::string_view locale) {
  // With an empty user id, nothing is removed and no block entry is added, but the notice is still
  // returned.
  const std::string uid = id_text(field(user, "userId"));
  Json kept_posts = Json::array();
  if (posts.is_array()) {
    for (const Json& p : posts) {
      if (uid.empty() || author_id(p) != uid) kept_posts.push_back(p);
    }
  }
  Json kept_replies = Json::object();
  if (replies.is_object()) {
    for (auto it = replies.begin(); it != replies.end(); ++it) {
      // Every reply thread key is kept; a thread whose value is not an array becomes empty.
      Json list = Json::array();
      if (it.value().is_array()) {
        for (const Json& c : it.value()) {
          if (uid.empty() || author_id(c) != uid) list.push_back(c);
        }
      }
      kept_replies[it.key()] = list;
    }
  }
  Json list = blocked.is_array() ? blocked : Json::array();
  // A new block entry has a null id and `now_iso` as its creation time. A user who is already
  // listed is not added twice.
  if (!uid.empty() && !in_list(list, uid)) {
    list.push_back(Json{{"id", nullptr},
                        {"userId", field(user, "userId")},
                        {"displayName", string_or(user, "displayName")},
                        {"createdAt", now_iso}});
  }
  const std::string name = display_name(user, locale, true);
  return Json{{"posts", kept_posts},
              {"replies", kept_replies},
              {"blocked", list},
              {"notice", zh(locale) ? "已屏蔽 " + name + "，其动态与回复将不再展示。"
                                    : "Blocked " + name + ". Their posts and replies are now hidden."}};
}

Json community_unblock(const Json& blocked, const Json& user_id, std::string_view locale) {
  const std::string uid = id_text(user_id);
  Json kept = Json::array();
  Json removed = Json{{"userId", user_id}};
  if (blocked.is_array()) {
    // Every matching entry is removed. The notice names the last match, or falls back to the bare
    // user id when nothing matched.
    for (const Json& b : blocked) {
      if (!uid.empty() && b.is_object() && id_text(field(b, "userId")) == uid) {
        removed = b;
      } else {
        kept.push_back(b);
      }
    }
  }
  const std::string name = display_name(removed, locale, true);
  return Json{{"blocked", kept},
              {"notice", zh(locale) ? "已解除对 " + name + " 的屏蔽。" : "Unblocked " + name + "."}};
}

Json community_day_badge(const Json& day, bool zero_based, std::string_view locale) {
  // A non-numeric or non-finite day gives no badge.
  if (!day.is_number() || !std::isfinite(day.get<double>())) return nullptr;
  const long long d = static_cast<long long>(std::floor(day.get<double>()));
  // Zero-based days are shifted by one and never shown below Day 1, so 0 gives Day 1 and -3 also
  // gives Day 1. For one-based days, 0 is the prep day, and other values are shown as-is.
  if (zero_based) return "Day " + std::to_string(std::max(1LL, d + 1));
  if (d == 0) return zh(locale) ? "开营前 · Day 0" : "Prep · Day 0";
  return "Day " + std::to_string(d);
}

Json community_report_body(const Json& target_type, const Json& target_id, const Json& reason_code,
                           std::string_view note) {
  // Validation runs in order (target type, then id, then reason) and stops at the first failure.
  // These messages are English only.
  const std::string type = target_type.is_string() ? target_type.get<std::string>() : "";
  if (type != "post" && type != "comment") return message("Reports name a post or a comment.");
  const std::string id = id_text(target_id);
  if (id.empty()) return message("Reports need the id of what they report.");
  const std::string reason = reason_code.is_string() ? reason_code.get<std::string>() : "";
  if (find(kReasons, reason) == nullptr) return message("Unknown report reason: " + reason);
  Json body{{"targetType", type}, {"targetId", target_id}, {"reasonCode", reason}};
  const std::string_view trimmed = text::trim(note);
  // The note is trimmed and added only when something is left.
  if (!trimmed.empty()) body["note"] = std::string(trimmed);
  return Json{{"ok", true}, {"body", body}};
}

}  // namespace studio::camps
