/*
 * Stores AI coach threads and messages in coach_threads and coach_messages. Threads are keyed by
 * account and a validated "camp:" scope, and open_thread reuses the newest live thread before
 * creating one. Ownership is enforced by matching account_id on every thread lookup. Messages are
 * returned as JSON in chronological order, with stored JSON columns and nullable timestamps
 * normalized.
 */
#include "areas/coach/coach_store.h"

#include "areas/learning/wire_events.h"

namespace studio::devserver::coach {
namespace {

Json message_json(const SqlRow& row) {
  // lesson_references is stored as JSON text; unparsable or non-array values become an empty
  // array.
  auto refs = parse_json(row.text(7, "[]"));
  Json m = Json::object();
  m["id"] = row.integer(0);
  m["role"] = row.text(1);
  m["content"] = row.text(2);
  m["status"] = row.text(3);
  m["materialState"] = row.text(4);
  m["redactedAt"] = row.is_null(5) ? Json(nullptr) : Json(iso_time(row.integer(5)));
  m["lessonReferences"] = refs && refs->is_array() ? *refs : Json::array();
  m["aiGenerated"] = row.integer(6) != 0;
  m["aiContentLabel"] = row.is_null(8) ? Json(nullptr) : Json(row.text(8));
  m["createdAt"] = iso_time(row.integer(9));
  return m;
}

}  // namespace

std::string checked_scope(const std::string& scope) {
  // rfind at position 0 is a prefix test. Everything after the five-character prefix must pass
  // plausible_id.
  if (scope.rfind("camp:", 0) != 0 || !learning::plausible_id(scope.substr(5))) {
    throw ApiError("INVALID_BODY", "字段 scopeId 应为 camp:<营期编号>。");
  }
  return scope;
}

Thread open_thread(SqlSession& sql, const std::string& account_id, const std::string& scope, long long now_ms) {
  Thread t;
  // The lookup and the insert share one transaction, so a thread is created only when the same
  // transaction found none.
  sql.transaction([&] {
    auto row = sql.query_one(
        "SELECT id FROM coach_threads WHERE account_id = ? AND scope_id = ? AND deleted_at IS NULL "
        "ORDER BY created_at DESC LIMIT 1",
        {account_id, scope});
    t.scope_id = scope;
    if (row) {
      t.id = row->text(0);
      return;
    }
    t.id = new_id("thr_");
    sql.execute("INSERT INTO coach_threads (id, account_id, scope_id, created_at) VALUES (?, ?, ?, ?)",
                {t.id, account_id, scope, now_ms});
  });
  return t;
}

Thread owned_thread(SqlSession& sql, const std::string& account_id, const std::string& thread_id) {
  auto row = sql.query_one("SELECT id, scope_id, deleted_at FROM coach_threads WHERE id = ? AND account_id = ?",
                           {thread_id, account_id});
  if (!row) throw ApiError("NOT_FOUND", "该对话不存在。");
  return Thread{row->text(0), row->text(1), !row->is_null(2)};
}

Json history(SqlSession& sql, const std::string& thread_id, long long limit) {
  Json out = Json::array();
  auto rows = sql.query(
      "SELECT id, role, content, status, material_state, redacted_at, ai_generated, lesson_references, ai_content_label, "
      "created_at "
      "FROM coach_messages WHERE thread_id = ? ORDER BY created_at DESC, id DESC LIMIT ?",
      {thread_id, limit});
  // The query returns the newest limit rows; reversing them yields oldest first.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) out.push_back(message_json(*it));
  return out;
}

long long new_message_id() {
  // If random_below(n) returns values below n, the high part is at most 2^20-1 shifted by 32 and
  // the low part at most 2^32-2. With the +1, ids then lie in 1..2^52-1 and are never 0.
  return (static_cast<long long>(random_below(1u << 20)) << 32) + static_cast<long long>(random_below(0xFFFFFFFFu)) + 1;
}

}  // namespace studio::devserver::coach
