/*
 * Reads and writes rows of camp_entitlements, one row per account and program. Every lookup shares
 * one column list and row mapper, and drops rows whose program slug no longer resolves through
 * find_program, so callers only ever see entitlements of known programs. grant_program inserts or
 * reactivates that single row, and enroll attaches a cohort after checking admission inside a
 * transaction. revoke_grant and mark_graduated move status and enrollment_status forward. Each
 * write carries a guard in its WHERE clause (status = 'active', cohort_id IS NULL,
 * enrollment_status = 'active'), so repeating a call or racing another request changes nothing
 * twice.
 */
#include "areas/camps/entitlements.h"

#include "server/auth.h"
#include "server/reply.h"

namespace studio::devserver::camps {
namespace {

// The column order must match the indexes read by from_row and the text(2) slug checks in one and
// entitlements_of.
constexpr const char* kColumns =
    "id, account_id, program_slug, source, source_ref, status, cohort_id, enrollment_status, enrolled_at, "
    "graduated_at, created_at";

Entitlement from_row(const SqlRow& r) {
  Entitlement e;
  e.id = r.text(0);
  e.account_id = r.text(1);
  e.program_slug = r.text(2);
  e.source = r.text(3);
  e.source_ref = r.text(4);
  e.status = r.text(5);
  e.cohort_id = r.optional_text(6);
  e.enrollment_status = r.text(7);
  e.enrolled_at = r.optional_integer(8);
  e.graduated_at = r.optional_integer(9);
  e.created_at = r.integer(10);
  return e;
}

// Callers in this file pass fixed WHERE fragments with ? placeholders. A row whose program is
// unknown is reported as nullopt, exactly as if no row existed.
std::optional<Entitlement> one(SqlSession& sql, const std::string& where, const SqlParams& params) {
  auto row = sql.query_one(std::string("SELECT ") + kColumns + " FROM camp_entitlements WHERE " + where, params);
  if (!row || find_program(row->text(2)) == nullptr) return std::nullopt;
  return from_row(*row);
}

}  // namespace

std::optional<Entitlement> find_entitlement(SqlSession& sql, const std::string& account_id, const std::string& id) {
  return one(sql, "id = ? AND account_id = ?", {id, account_id});
}

std::optional<Entitlement> entitlement_for_program(SqlSession& sql, const std::string& account_id,
                                                   const std::string& slug) {
  return one(sql, "account_id = ? AND program_slug = ?", {account_id, slug});
}

std::vector<Entitlement> entitlements_of(SqlSession& sql, const std::string& account_id) {
  std::vector<Entitlement> out;
  // Ordering by created_at and then id keeps the order stable when two grants share a timestamp.
  for (const auto& row : sql.query(std::string("SELECT ") + kColumns +
                                       " FROM camp_entitlements WHERE account_id = ? ORDER BY created_at, id",
                                   {account_id})) {
    if (find_program(row.text(2)) != nullptr) out.push_back(from_row(row));
  }
  return out;
}

Grant grant_program(SqlSession& sql, const std::string& account_id, const std::string& slug,
                    const std::string& source, const std::string& source_ref, long long now_ms) {
  Grant grant;
  // The insert, the possible reactivation and the re-read run in one transaction, so the returned
  // entitlement matches what was written.
  sql.transaction([&] {
    const std::string id = new_id("ent_");
    // The conflict target is the unique (account_id, program_slug) pair. A second grant inserts
    // nothing, and execute then reports 0 changed rows.
    const long long inserted = sql.execute(
        "INSERT INTO camp_entitlements (id, account_id, program_slug, source, source_ref, status, created_at) "
        "VALUES (?, ?, ?, ?, ?, 'active', ?) ON CONFLICT (account_id, program_slug) DO NOTHING",
        {id, account_id, slug, source, source_ref, now_ms});
    // The UPDATE matches only a revoked row. An already active row is left untouched, and created
    // stays false.
    if (inserted == 0) {
      // Bought again after a refund: effective again, from the new source, in no cohort yet.
      grant.created = sql.execute(
                          "UPDATE camp_entitlements SET status = 'active', source = ?, source_ref = ?, cohort_id = NULL, "
                          "enrollment_status = NULL, enrolled_at = NULL, graduated_at = NULL, created_at = ? "
                          "WHERE account_id = ? AND program_slug = ? AND status = 'revoked'",
                          {source, source_ref, now_ms, account_id, slug}) > 0;
    } else {
      grant.created = true;
    }
    // Re-reads the row, so the result is the new, reactivated or untouched entitlement as stored.
    grant.entitlement = *entitlement_for_program(sql, account_id, slug);
  });
  return grant;
}

Entitlement enroll(SqlSession& sql, const Entitlement& entitlement, const Cohort& cohort, long long now_ms) {
  // An inactive entitlement fails before the cohort is considered. Choosing the cohort it already
  // holds returns it unchanged.
  if (!entitlement.effective()) throw ApiError("ENTITLEMENT_INACTIVE");
  if (entitlement.cohort_id) {
    if (*entitlement.cohort_id == cohort.id) return entitlement;
    throw ApiError("COHORT_ALREADY_SELECTED");
  }
  // Cohorts of another program are rejected before any seat counting.
  if (cohort.program_slug != entitlement.program_slug) {
    throw ApiError("COHORT_NOT_SELECTABLE", "该营期不属于这门训练营，请重新选择。");
  }
  Entitlement out = entitlement;
  sql.transaction([&] {
    // Seats are counted inside the write transaction, so two learners cannot take the last one.
    const std::string admission = admission_status(sql, cohort, now_ms);
    // Any status other than open or full, such as closed, is reported as not selectable.
    if (admission == "full") throw ApiError("COHORT_FULL");
    if (admission != "open") throw ApiError("COHORT_NOT_SELECTABLE");
    // The guard catches a concurrent enroll or revoke that happened after the caller read the
    // entitlement. In that case zero rows change and the call reports COHORT_ALREADY_SELECTED.
    const long long changed = sql.execute(
        "UPDATE camp_entitlements SET cohort_id = ?, enrollment_status = 'active', enrolled_at = ? "
        "WHERE id = ? AND cohort_id IS NULL AND status = 'active'",
        {cohort.id, now_ms, entitlement.id});
    if (changed == 0) throw ApiError("COHORT_ALREADY_SELECTED");
    out = *find_entitlement(sql, entitlement.account_id, entitlement.id);
  });
  return out;
}

CohortAccess require_cohort_access(SqlSession& sql, const std::string& account_id, const std::string& cohort_id) {
  // Ids longer than 64 characters are never looked up; they are treated as unknown cohorts.
  auto cohort = cohort_id.size() <= 64 ? find_cohort(sql, cohort_id) : std::nullopt;
  if (!cohort) throw ApiError("COHORT_NOT_FOUND");
  auto e = one(sql, "account_id = ? AND cohort_id = ?", {account_id, cohort_id});
  // Completed enrollments keep access. Revoked entitlements and withdrawn enrollments are refused.
  if (!e || !e->effective() || e->enrollment_status == "withdrawn") throw ApiError("CAMP_NOT_ENTITLED");
  return CohortAccess{std::move(*cohort), std::move(*e)};
}

void revoke_grant(SqlSession& sql, const std::string& account_id, const std::string& source,
                  const std::string& source_ref) {
  // An entitlement without a cohort keeps a NULL enrollment_status. One with a cohort becomes
  // withdrawn, and cohort_id is kept, so require_cohort_access still finds the row and then
  // refuses it.
  sql.execute(
      "UPDATE camp_entitlements SET status = 'revoked', "
      "enrollment_status = CASE WHEN cohort_id IS NULL THEN NULL ELSE 'withdrawn' END "
      "WHERE account_id = ? AND source = ? AND source_ref = ? AND status = 'active'",
      {account_id, source, source_ref});
}

void mark_graduated(SqlSession& sql, const Entitlement& entitlement, long long graduated_at) {
  // Only active enrollments change, so a repeated call keeps the first graduated_at and a
  // withdrawn enrollment stays withdrawn.
  sql.execute(
      "UPDATE camp_entitlements SET enrollment_status = 'completed', graduated_at = ? "
      "WHERE id = ? AND enrollment_status = 'active'",
      {graduated_at, entitlement.id});
}

}  // namespace studio::devserver::camps
