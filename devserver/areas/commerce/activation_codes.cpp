/*
 * Makes, redeems and revokes activation codes. A code is a kind prefix plus four random groups,
 * stored only as token_hash of its canonical form along with the last four canonical characters as
 * a hint. Redemption canonicalises the typed text the same way, finds the row by that hash, checks
 * status and expiry, and claims it. It then grants a camp entitlement or extends a membership, all
 * in one transaction.
 */
#include "areas/commerce/activation_codes.h"

#include "areas/camps/entitlements.h"
#include "areas/commerce/memberships.h"
#include "server/auth.h"
#include "server/clock.h"
#include "server/reply.h"

namespace studio::devserver::commerce {
namespace {

// No 0/O, 1/I/L: a code is read off a card and typed.
constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
// Four groups of four characters give 16 random characters, each drawn from the 31-symbol
// alphabet.
constexpr int kGroups = 4;
constexpr int kGroupChars = 4;

// The prefix is WXC for camp and WXM for any other kind, so a canonical code is always 19
// characters long.
std::string make_code(const std::string& kind) {
  std::string code = kind == "camp" ? "WXC" : "WXM";
  for (int g = 0; g < kGroups; ++g) {
    code += '-';
    for (int i = 0; i < kGroupChars; ++i) code += kAlphabet[random_below(static_cast<unsigned>(kAlphabet.size()))];
  }
  return code;
}

}  // namespace

// Drops dashes, spaces and tabs and upper-cases a–z, keeping every other character. For example
// "wxc-7k3m q9pz" becomes "WXC7K3MQ9PZ", and separator-only input becomes empty.
std::string canonical_code(const std::string& code) {
  std::string out;
  for (char c : code) {
    if (c == '-' || c == ' ' || c == '\t') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

// All codes are inserted in one transaction. Canonical codes are 19 characters, so the
// four-character hint is always in range. An empty slug or a missing expiry is stored as NULL.
std::vector<std::string> create_codes(SqlSession& sql, const NewCodes& spec, long long now_ms) {
  std::vector<std::string> codes;
  sql.transaction([&] {
    for (int i = 0; i < spec.count; ++i) {
      const std::string code = make_code(spec.kind);
      const std::string canonical = canonical_code(code);
      sql.execute(
          "INSERT INTO activation_codes (id, code_hash, code_hint, kind, program_slug, status, expires_at, created_at) "
          "VALUES (?, ?, ?, ?, ?, 'active', ?, ?)",
          {new_id("code_"), token_hash(canonical), canonical.substr(canonical.size() - 4), spec.kind,
           spec.program_slug.empty() ? SqlValue(nullptr) : SqlValue(spec.program_slug),
           spec.expires_at ? SqlValue(*spec.expires_at) : SqlValue(nullptr), now_ms});
      codes.push_back(code);
    }
  });
  return codes;
}

// Checks run in this order: unknown, revoked, already redeemed, expired. Expiry is inclusive, so
// now_ms equal to expires_at is already expired.
Json redeem_code(SqlSession& sql, const std::string& account_id, const std::string& code, long long now_ms) {
  const std::string canonical = canonical_code(code);
  Json out;
  sql.transaction([&] {
    auto row = sql.query_one(
        "SELECT id, kind, program_slug, status, expires_at, redeemed_by FROM activation_codes WHERE code_hash = ?",
        {token_hash(canonical)});
    if (!row) throw ApiError("ACTIVATION_CODE_NOT_FOUND");
    const std::string id = row->text(0);
    const std::string kind = row->text(1);
    const std::string slug = row->text(2);
    if (row->text(3) == "revoked") throw ApiError("CODE_REVOKED");
    if (!row->is_null(5)) throw ApiError("ACTIVATION_CODE_ALREADY_REDEEMED");
    if (auto expires = row->optional_integer(4); expires && now_ms >= *expires) throw ApiError("CODE_EXPIRED");
    // Claimed inside the write: one code, one account.
    if (sql.execute("UPDATE activation_codes SET redeemed_by = ?, redeemed_at = ? WHERE id = ? AND redeemed_by IS NULL",
                    {account_id, now_ms, id}) == 0) {
      throw ApiError("ACTIVATION_CODE_ALREADY_REDEEMED");
    }
    // The program and entitlement errors below are thrown after the claim, inside the same
    // transaction.
    if (kind == "camp") {
      const camps::Program* program = camps::find_program(slug);
      if (program == nullptr) throw ApiError("ACTIVATION_CODE_NOT_FOUND");
      if (auto owned = camps::entitlement_for_program(sql, account_id, slug); owned && owned->effective()) {
        throw ApiError("PROGRAM_ALREADY_ENTITLED");
      }
      const auto grant = camps::grant_program(sql, account_id, slug, "activation_code", id, now_ms);
      out = Json{{"kind", "camp"},
                 {"programSlug", slug},
                 {"programTitle", program->title},
                 {"entitlementId", grant.entitlement.id},
                 {"needsCohortSelection", !grant.entitlement.cohort_id.has_value()}};
    } else {
      const Membership m = extend_membership(sql, account_id, now_ms);
      out = Json{{"kind", "membership"},
                 {"membershipValidUntil", iso_time(m.valid_until)},
                 {"remainingCredits", m.credits_remaining}};
    }
  });
  return out;
}

// Matches a code of any status, whether used, unused or already revoked, and reports whether a row
// matched.
bool revoke_code(SqlSession& sql, const std::string& code) {
  return sql.execute("UPDATE activation_codes SET status = 'revoked' WHERE code_hash = ?",
                     {token_hash(canonical_code(code))}) > 0;
}

}  // namespace studio::devserver::commerce
