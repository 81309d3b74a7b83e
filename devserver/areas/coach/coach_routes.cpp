// AI coach threads: create, history, streamed replies (server-sent events),
// stop, consent withdrawal, deletion and the per-scope quota.
#include "areas/camps/coach_quota.h"
#include "areas/camps/entitlements.h"
#include "areas/coach/coach_replies.h"
#include "areas/coach/coach_store.h"
#include "areas/coach/lesson_links.h"
#include "server/idempotency.h"
#include "server/route_modules.h"

#include <sodium.h>

namespace studio::devserver {
namespace {

using namespace coach;

constexpr size_t kMaxQuestionChars = 2000;
// The draft limit is checked with code_points, so it counts code points rather than bytes.
constexpr size_t kMaxDraftChars = 4000;

// Builds one server-sent event: an event line, a data line holding the JSON, and a blank line that
// ends the event.
std::string sse(std::string_view event, const Json& data) {
  return "event: " + std::string(event) + "\ndata: " + dump_json(data) + "\n\n";
}

// libsodium hex output is lowercase, 64 characters for the 32-byte digest; the extra byte in hex
// holds the terminator.
std::string sha256_hex(std::string_view text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

// The attached draft, when the turn carries a valid single-turn consent.
std::optional<std::string> consented_draft(const Json* context) {
  // No context object means no draft and no error. A context that is present but malformed fails
  // the whole request.
  if (context == nullptr) return std::nullopt;
  auto fail = [] { return ApiError("INVALID_UNSAVED_DRAFT_CONTEXT"); };
  const Json* text = member(*context, "text");
  if (text == nullptr || !text->is_string()) throw fail();
  const std::string& t = text->get_ref<const std::string&>();
  if (t.empty() || code_points(t) > kMaxDraftChars) throw fail();
  // Consent counts only when explicitSingleTurnConsent is true and consentedAt is non-empty.
  if (!bool_or(*context, "explicitSingleTurnConsent", false) || string_or(*context, "consentedAt").empty()) throw fail();
  std::string hash = string_or(*context, "contentHash");
  // The client's hash is lowercased first, so uppercase hex still matches the lowercase digest.
  for (char& c : hash) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (hash != sha256_hex(t)) throw fail();
  return t;
}

Thread live_thread(Call& call) {
  // owned_thread also returns deleted threads. They are rejected here for history and sending;
  // remove calls owned_thread directly, so deleting twice still succeeds.
  Thread t = owned_thread(call.sql(), call.account_id(), call.param("id"));
  if (t.deleted) throw ApiError("AI_COACH_THREAD_DELETED");
  return t;
}

// A stream that tells a reply already written (a repeated idempotency key).
Reply replay_stream(long long reply_id, std::string content, std::string status, Json references) {
  // Everything is captured by value because the stream runs after send has returned. A failed
  // write ends the stream early. The events mirror a live reply, with replayed set and no
  // userMessageId.
  return event_stream([reply_id, content, status, references](const StreamWrite& write) {
    if (!write(sse("message.started", {{"assistantMessageId", reply_id}, {"aiGenerated", true},
                                       {"aiContentLabel", kAiContentLabel}}))) {
      return;
    }
    // Empty stored content sends no delta event.
    if (!content.empty() && !write(sse("content.delta", {{"assistantMessageId", reply_id}, {"delta", content}}))) return;
    write(sse("message.completed",
              {{"assistantMessageId", reply_id}, {"status", status}, {"content", content},
               {"lessonReferences", references}, {"replayed", true}}));
  });
}

// The coach of a cohort answers only its enrolled learners.
camps::CohortAccess enrolled(Call& call, const std::string& scope) {
  try {
    // checked_scope has already required the "camp:" prefix, so the remainder is the cohort id.
    return camps::require_cohort_access(call.sql(), call.account_id(), scope.substr(std::string("camp:").size()));
  } catch (const ApiError& e) {
    // An unknown cohort and a missing enrollment both surface as AI_COACH_NOT_ENTITLED; any other
    // error passes through unchanged.
    if (e.code() == "COHORT_NOT_FOUND" || e.code() == "CAMP_NOT_ENTITLED") throw ApiError("AI_COACH_NOT_ENTITLED");
    throw;
  }
}

// The cohort's monthly allowance, with the scope it belongs to.
Json scope_quota(Call& call, const std::string& scope, const camps::CohortAccess& access) {
  // The quota is computed per account and cohort, using the cohort's utc_offset_minutes.
  Json q = camps::coach_quota(call.sql(), call.account_id(), access.cohort.id, access.cohort.utc_offset_minutes,
                              call.now_ms());
  q["scopeId"] = scope;
  return q;
}

// A single instance serves every route. running is a shared_ptr so that stream lambdas can keep
// the registry alive after a handler returns.
struct Coach {
  Services& services;
  std::shared_ptr<RunningReplies> running = std::make_shared<RunningReplies>();

  Reply create_thread(Call& call) {
    const std::string scope = checked_scope(call.fields().text("scopeId", 140));
    const camps::CohortAccess access = enrolled(call, scope);
    Thread t = open_thread(call.sql(), call.account_id(), scope, call.now_ms());
    return ok({{"thread", {{"id", t.id}, {"scopeId", t.scope_id}}}, {"quota", scope_quota(call, scope, access)}});
  }

  Reply messages(Call& call) {
    Thread t = live_thread(call);
    long long limit = 50;
    // atoll yields 0 for non-numeric text, which is clamped to 1. For example, "abc" becomes 1 and
    // "500" becomes 100.
    if (auto q = call.query("limit")) limit = std::clamp(std::atoll(q->c_str()), 1LL, 100LL);
    return ok({{"threadId", t.id}, {"scopeId", t.scope_id}, {"messages", history(call.sql(), t.id, limit)}});
  }

  Reply send(Call& call) {
    Fields f = call.fields();
    const std::string scope = checked_scope(f.text("scopeId", 140));
    std::string question = f.text("content", kMaxQuestionChars);
    // Content made only of spaces, tabs or line breaks is rejected.
    if (question.find_first_not_of(" \n\r\t") == std::string::npos) throw ApiError("INVALID_BODY", "字段 content 不能为空。");
    const std::string locale = f.optional_text("locale", 16).value_or("zh-Hans");
    const auto draft = consented_draft(f.optional_object("unsavedDraftContext"));
    const std::optional<std::string> key = idempotency_key(call);
    Thread t = live_thread(call);
    // A thread stays bound to the scope it was opened with; a request naming another scope is
    // refused.
    if (t.scope_id != scope) throw ApiError("AI_COACH_THREAD_SCOPE_CHANGED");

    // The same idempotency key in this thread returns the earlier reply. This check runs before
    // the enrollment and quota checks, so a repeat spends no quota.
    if (key) {
      auto earlier = call.sql().query_one(
          "SELECT r.id, r.content, r.status, r.lesson_references FROM coach_messages u "
          "JOIN coach_messages r ON r.reply_to = u.id "
          "WHERE u.thread_id = ? AND u.idempotency_key = ?",
          {t.id, *key});
      if (earlier) {
        // Statuses other than streaming and stopped are replayed as completed.
        if (earlier->text(2) == "streaming") throw ApiError("AI_COACH_MESSAGE_IN_PROGRESS");
        auto references = parse_json(earlier->text(3, "[]"));
        return replay_stream(earlier->integer(0), earlier->text(1), earlier->text(2) == "stopped" ? "stopped" : "completed",
                             references && references->is_array() ? *references : Json::array());
      }
    }
    const camps::CohortAccess access = enrolled(call, scope);
    // A quota response missing remaining counts as 0 and is refused.
    if (integer_or(scope_quota(call, scope, access), "remaining", 0) <= 0) throw ApiError("AI_COACH_QUOTA_EXCEEDED");
    std::optional<LinkedLesson> lesson;
    if (auto activity_id = lesson_activity_id(f.json())) lesson = linked_lesson(call.sql(), access, *activity_id, call.now_ms());
    const Json references = lesson ? Json::array({lesson->reference}) : Json::array();
    const long long user_id = new_message_id();
    const long long reply_id = new_message_id();
    // The thread is claimed before any rows are written, so a concurrent send in the same thread
    // fails here. If the inserts throw, the claim is released and the error rethrown.
    if (!running->begin(t.id, reply_id)) throw ApiError("AI_COACH_MESSAGE_IN_PROGRESS");
    try {
      call.sql().transaction([&] {
        const long long now = call.now_ms();
        call.sql().execute(
            "INSERT INTO coach_messages (id, thread_id, account_id, role, content, status, idempotency_key, "
            "material_state, draft_text, created_at) VALUES (?, ?, ?, 'user', ?, 'sent', ?, ?, ?, ?)",
            {user_id, t.id, call.account_id(), question, key ? SqlValue(*key) : SqlValue(nullptr),
             draft ? "attached" : "none", draft ? SqlValue(*draft) : SqlValue(nullptr), now});
        // Message ids are random and cannot order messages. created_at now + 1 makes the reply
        // sort after its question in history.
        call.sql().execute(
            "INSERT INTO coach_messages (id, thread_id, account_id, role, content, status, reply_to, material_state, "
            "ai_generated, ai_content_label, lesson_references, created_at) "
            "VALUES (?, ?, ?, 'assistant', '', 'streaming', ?, 'none', 1, ?, ?, ?)",
            {reply_id, t.id, call.account_id(), user_id, std::string(kAiContentLabel), dump_json(references), now + 1});
      });
    } catch (...) {
      running->end(t.id, reply_id);
      throw;
    }

    WriteRequest request;
    request.purpose = "coach_reply";
    request.locale = locale;
    request.instructions =
        "你是一名沟通训练营的 AI 教练。只提问和点评，绝不替学员代写答案。回答简短，使用学员的语言。";
    // The prompt is built as an optional lesson prefix, then the optional draft, then the
    // question.
    request.prompt = draft ? "学员的草稿：\n" + *draft + "\n\n学员的问题：\n" + question : question;
    if (lesson) request.prompt = "今天的课程「" + lesson->title + "」：\n" + lesson->summary + "\n\n" + request.prompt;
    request.facts = Json{{"question", question}, {"draft", draft.value_or("")}, {"scopeId", scope}};
    if (lesson) request.facts["dayTitle"] = lesson->title;
    // The stream copies the services pointer, the registry handle and the thread id, so it holds
    // no reference to call or to the route handler's locals.
    Services* services = &this->services;
    auto replies = running;
    const std::string thread_id = t.id;
    return event_stream([=](const StreamWrite& write) {
      // If the first event cannot be written, the client is treated as gone, the writer is never
      // called, and result keeps its default values.
      bool client_gone = !write(sse("message.started", {{"assistantMessageId", reply_id}, {"userMessageId", user_id},
                                                        {"threadId", thread_id}, {"aiGenerated", true},
                                                        {"aiContentLabel", kAiContentLabel}}));
      WriteResult result;
      if (!client_gone) {
        // Returning false asks the writer to stop. That happens when a stop was requested or a
        // delta could not be delivered.
        result = services->writer.write(request, [&](std::string_view piece) {
          if (replies->stop_requested(reply_id)) return false;
          if (!write(sse("content.delta", {{"assistantMessageId", reply_id}, {"delta", std::string(piece)}}))) {
            client_gone = true;
            return false;
          }
          return true;
        });
      }
      const bool stopped = result.stopped || client_gone || replies->stop_requested(reply_id);
      // failed needs a writer error with no stop of any kind. A provider error after the client
      // disconnected is recorded as stopped.
      const std::string status = !result.ok && !stopped ? "failed" : stopped ? "stopped" : "completed";
      try {
        // Uses a fresh storage session rather than the call's. A failed update is swallowed, so
        // end below still releases the thread.
        auto sql = services->storage.session();
        sql->execute("UPDATE coach_messages SET content = ?, status = ? WHERE id = ?", {result.text, status, reply_id});
      } catch (const std::exception&) {
      }
      // The thread is released only after the final status is stored, so a replay of the same key
      // no longer sees streaming.
      replies->end(thread_id, reply_id);
      // The failure event is attempted even when the client is gone; the write then just fails.
      if (status == "failed") {
        const ApiError e("AI_COACH_PROVIDER_UNAVAILABLE");
        write(sse("message.failed", {{"assistantMessageId", reply_id}, {"code", e.code()}, {"message", e.message()}}));
      } else if (!client_gone) {
        write(sse("message.completed",
                  {{"assistantMessageId", reply_id}, {"status", status}, {"content", result.text},
                   {"lessonReferences", references}}));
      }
    });
  }

  Reply stop(Call& call) {
    const std::string& raw = call.param("messageId");
    char* end = nullptr;
    // The whole parameter must be a decimal number; "12x" or an empty value is reported as
    // NOT_FOUND.
    const long long id = std::strtoll(raw.c_str(), &end, 10);
    if (raw.empty() || *end != '\0') throw ApiError("NOT_FOUND");
    // Matching on account_id and role means a learner can only stop their own assistant messages.
    auto row = call.sql().query_one(
        "SELECT status FROM coach_messages WHERE id = ? AND account_id = ? AND role = 'assistant'",
        {id, call.account_id()});
    if (!row) throw ApiError("NOT_FOUND", "该回复不存在。");
    // stop returns false when the reply is not running in this registry; the stored status is
    // reported instead.
    const bool stopping = running->stop(id);
    return ok({{"stopping", stopping}, {"status", stopping ? "stopping" : row->text(0)}});
  }

  Reply withdraw(Call& call) {
    Thread t = live_thread(call);
    // Only attached drafts are cleared. The response gives how many messages changed.
    const long long n = call.sql().execute(
        "UPDATE coach_messages SET material_state = 'withdrawn', draft_text = NULL, redacted_at = ? "
        "WHERE thread_id = ? AND material_state = 'attached'",
        {call.now_ms(), t.id});
    return ok({{"withdrawn", n}});
  }

  Reply remove(Call& call) {
    Thread t = owned_thread(call.sql(), call.account_id(), call.param("id"));
    // Deletion is refused while a reply is streaming. Messages are hard-deleted, while the thread
    // is only marked, keeping its first deleted_at.
    if (running->running_in(t.id)) throw ApiError("AI_COACH_MESSAGE_IN_PROGRESS");
    call.sql().transaction([&] {
      call.sql().execute("DELETE FROM coach_messages WHERE thread_id = ?", {t.id});
      call.sql().execute("UPDATE coach_threads SET deleted_at = ? WHERE id = ? AND deleted_at IS NULL",
                         {call.now_ms(), t.id});
    });
    return ok();
  }

  Reply quotas(Call& call) {
    // A missing scopeId becomes "", which checked_scope rejects as INVALID_BODY.
    const std::string scope = checked_scope(call.query("scopeId").value_or(""));
    return ok({{"quota", scope_quota(call, scope, enrolled(call, scope))}});
  }
};

}  // namespace

void register_coach_routes(RouteTable& routes, Services& services) {
  // All routes share one Coach, so they share one RunningReplies registry.
  auto c = std::make_shared<Coach>(Coach{services});
  const std::string base = "/api/mobile/v1/ai-coach";
  routes.add("POST", base + "/threads", Access::Account, [c](Call& call) { return c->create_thread(call); });
  routes.add("GET", base + "/threads/{id}/messages", Access::Account, [c](Call& call) { return c->messages(call); });
  routes.add("POST", base + "/threads/{id}/messages", Access::Account, [c](Call& call) { return c->send(call); });
  routes.add("POST", base + "/messages/{messageId}/stop", Access::Account, [c](Call& call) { return c->stop(call); });
  routes.add("DELETE", base + "/threads/{id}/consents", Access::Account, [c](Call& call) { return c->withdraw(call); });
  routes.add("DELETE", base + "/threads/{id}", Access::Account, [c](Call& call) { return c->remove(call); });
  routes.add("GET", base + "/quota", Access::Account, [c](Call& call) { return c->quotas(call); });
}

}  // namespace studio::devserver
