// A learner's own moderation tools in a cohort's space (reports, blocks)
// and the staff's mutes.
#pragma once

#include "api/json.h"
#include "areas/community/community_store.h"
#include "storage/database.h"

#include <string>
#include <vector>

namespace studio::devserver::community {

// Reports another learner's post or reply once (a repeat changes nothing).
// ApiError POST_NOT_FOUND / COMMENT_NOT_FOUND, INVALID_BODY (own content,
// unknown reason).
void report(SqlSession& sql, const Reader& r, const std::string& target_type, const std::string& target_id,
            const std::string& reason_code, const std::string& note, long long now_ms);

// Blocks a member of the cohort (a repeat changes nothing). ApiError
// CANNOT_BLOCK_SELF, USER_NOT_FOUND (not a member of this cohort).
void block(SqlSession& sql, const Reader& r, const std::string& user_id, long long now_ms);
// ApiError BLOCK_NOT_FOUND.
void unblock(SqlSession& sql, const Reader& r, const std::string& user_id);
// {id, userId, displayName, createdAt}, newest first.
Json blocked_users(SqlSession& sql, const Reader& r, int limit);

bool is_muted(SqlSession& sql, const Reader& r);
void mute(SqlSession& sql, const std::string& cohort_id, const std::string& account_id, long long now_ms);

}  // namespace studio::devserver::community
