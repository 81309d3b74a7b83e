/*
 * Identifies the caller of a request and mints the random values the server hands out.
 * authenticate first reads the optional anonymous id. It returns at once for public and
 * test-control access. Otherwise it looks the Bearer token up by its hash in account_sessions and
 * refreshes last_seen_at at most once a minute. token_hash, random_token, new_id and random_below
 * each start libsodium through ensure_sodium, so any of them may be called first.
 */
#include "server/auth.h"

#include "server/reply.h"

#include <sodium.h>

#include <mutex>

namespace studio::devserver {
namespace {

// sodium_init runs once per process through the static local. If it fails, ready stays negative,
// so every later call throws again instead of using the library unstarted.
void ensure_sodium() {
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("libsodium could not start");
}

constexpr long long kLastSeenGranularityMs = 60'000;

}  // namespace

std::string Principal::scope() const {
  // An account outranks a guest id, so a caller that sends both is scoped to the account.
  if (is_account()) return "user:" + account_id;
  if (!guest_id.empty()) return "guest:" + guest_id;
  return "public";
}

std::string token_hash(std::string_view token) {
  ensure_sodium();
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                     nullptr, 0);
  char hex[crypto_generichash_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

std::string random_token(std::string_view prefix) {
  ensure_sodium();
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char text[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return std::string(prefix) + text;
}

std::string new_id(std::string_view prefix) {
  ensure_sodium();
  unsigned char bytes[10];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return std::string(prefix) + hex;
}

unsigned random_below(unsigned bound) {
  ensure_sodium();
  return randombytes_uniform(bound);
}

Principal authenticate(SqlSession& sql, Access access, const std::optional<std::string>& authorization,
                       const std::optional<std::string>& anonymous_id, long long now_ms) {
  Principal p;
  // An empty id or one longer than 128 characters is ignored here, not refused; the guest check at
  // the end decides.
  if (anonymous_id && !anonymous_id->empty() && anonymous_id->size() <= kMaxAnonymousIdLength) {
    p.guest_id = *anonymous_id;
  }
  if (access == Access::Public || access == Access::TestControl) return p;

  if (authorization) {
    constexpr std::string_view kBearer = "Bearer ";
    const std::string& h = *authorization;
    // The prefix is matched case-sensitively and must be followed by at least one character, so a
    // header of exactly "Bearer " is rejected.
    if (h.size() <= kBearer.size() || h.compare(0, kBearer.size(), kBearer) != 0) throw ApiError("UNAUTHORIZED");
    const std::string token = h.substr(kBearer.size());
    auto row = sql.query_one(
        "SELECT id, account_id, access_expires_at, last_seen_at FROM account_sessions "
        "WHERE access_hash = ? AND revoked_at IS NULL",
        {token_hash(token)});
    if (!row) throw ApiError("UNAUTHORIZED");
    // An expiry equal to now already counts as expired.
    if (row->integer(2) <= now_ms) throw ApiError("SESSION_EXPIRED");
    p.session_id = row->text(0);
    p.account_id = row->text(1);
    // Example: last seen at 1,000 and now at 61,000 gives 60,000, so the row is written; at now
    // 60,999 it is not.
    if (now_ms - row->integer(3) >= kLastSeenGranularityMs) {
      sql.execute("UPDATE account_sessions SET last_seen_at = ? WHERE id = ?", {now_ms, p.session_id});
    }
    return p;
  }
  // Without an Authorization header, any other access level falls back to the anonymous id.
  if (access == Access::Account) throw ApiError("UNAUTHORIZED");
  if (p.guest_id.empty()) throw ApiError("ANONYMOUS_SESSION_REQUIRED");
  return p;
}

}  // namespace studio::devserver
