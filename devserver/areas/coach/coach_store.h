// AI coach threads and messages as stored.
#pragma once

#include "server/call.h"

#include <optional>
#include <string>

namespace studio::devserver::coach {

inline constexpr const char* kAiContentLabel = "AI 生成 · 仅供学习推演参考";

struct Thread {
  std::string id;
  std::string scope_id;
  bool deleted = false;
};

// "camp:<cohort id>"; INVALID_BODY otherwise.
std::string checked_scope(const std::string& scope);

// The account's newest live thread of the scope, else a new one.
Thread open_thread(SqlSession& sql, const std::string& account_id, const std::string& scope, long long now_ms);
// The account's thread (deleted or not); NOT_FOUND for unknown or others' ids.
Thread owned_thread(SqlSession& sql, const std::string& account_id, const std::string& thread_id);

// Messages of a thread, oldest first (the newest `limit`).
Json history(SqlSession& sql, const std::string& thread_id, long long limit);

// A new message id (random, below 2^52).
long long new_message_id();

}  // namespace studio::devserver::coach
