/*
 * Reads an optional idempotency key from the header and body field, checks it, and wraps a handler
 * so that a keyed request runs at most once per caller scope. run_idempotent first calls
 * idempotency_key; with no key the handler simply runs. With a key, a stored row whose hash
 * matches is replayed, a row with another hash is refused, and otherwise the handler runs and a
 * 2xx JSON reply is recorded within the same transaction call.
 */
#include "server/idempotency.h"

namespace studio::devserver {
namespace {

// Only bytes 0x21 to 0x7e pass, so a space or any non-ASCII byte rejects the key, e.g. "a b".
bool printable(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x21 || c > 0x7e) return false;
  }
  return true;
}

// The body is hashed byte for byte, so the same JSON with different spacing counts as a different
// request.
std::string request_hash(const IncomingRequest& r) {
  std::string text = r.method;
  text.push_back('\n');
  text += r.path;
  text.push_back('\n');
  text += r.body;
  return token_hash(text);
}

}  // namespace

std::optional<std::string> idempotency_key(Call& call) {
  std::optional<std::string> header = call.header("idempotency-key");
  std::optional<std::string> field;
  // GET bodies are never consulted, so a GET can carry its key only in the header.
  if (call.request().method != "GET") field = call.fields().optional_text("idempotencyKey", kMaxIdempotencyKeyLength);
  // Disagreement is checked before validation, so two different keys fail as a mismatch even if
  // one is also malformed.
  if (header && field && *header != *field) throw ApiError("IDEMPOTENCY_KEY_MISMATCH");
  std::optional<std::string> key = header ? header : field;
  // A present but empty key is refused rather than treated as absent.
  if (key && (key->empty() || key->size() > kMaxIdempotencyKeyLength || !printable(*key))) {
    throw ApiError("INVALID_BODY", "幂等键应为不超过 128 个可见字符的文本。");
  }
  return key;
}

Reply run_idempotent(Call& call, const std::function<Reply()>& handler) {
  const std::optional<std::string> key = idempotency_key(call);
  if (!key) return handler();
  const std::string scope = call.principal().scope();
  const std::string hash = request_hash(call.request());
  Reply reply;
  call.sql().transaction([&] {
    auto row = call.sql().query_one(
        "SELECT request_hash, status, answer FROM idempotency_keys WHERE scope = ? AND idem_key = ?", {scope, *key});
    if (row) {
      // Same scope and key with a different method, path or body is refused.
      if (row->text(0) != hash) throw ApiError("IDEMPOTENCY_KEY_REUSED");
      reply.status = static_cast<int>(row->integer(1));
      auto stored = parse_json(row->text(2));
      // Stored text that no longer parses is replayed as an empty object.
      reply.body = stored ? *stored : Json::object();
      reply.headers.emplace_back("Idempotent-Replayed", "true");
      return;
    }
    reply = handler();
    // Only 2xx JSON replies are recorded; error replies, raw bytes and streams are not, so such
    // requests run again on repeat.
    if (reply.status >= 200 && reply.status < 300 && !reply.raw && !reply.stream) {
      call.sql().execute(
          "INSERT INTO idempotency_keys (scope, idem_key, request_hash, status, answer, created_at) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {scope, *key, hash, static_cast<long long>(reply.status), reply.json_text(), call.now_ms()});
    }
  });
  return reply;
}

}  // namespace studio::devserver
