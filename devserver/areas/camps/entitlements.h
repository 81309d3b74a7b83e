// Entitlements: an account's right to study a camp program, granted once
// per account and program (by an order, an activation code or a membership
// credit), and its enrollment in one cohort of that program.
#pragma once

#include "areas/camps/cohorts.h"
#include "storage/database.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::devserver::camps {

struct Entitlement {
  std::string id;
  std::string account_id;
  std::string program_slug;
  std::string source;  // order | activation_code | membership_credit
  std::string source_ref;
  std::string status;  // active | revoked
  std::optional<std::string> cohort_id;
  std::string enrollment_status;  // active | completed | withdrawn; empty before a cohort is chosen
  std::optional<long long> enrolled_at;
  std::optional<long long> graduated_at;
  long long created_at = 0;

  bool effective() const { return status == "active"; }
};

std::optional<Entitlement> find_entitlement(SqlSession& sql, const std::string& account_id, const std::string& id);
std::optional<Entitlement> entitlement_for_program(SqlSession& sql, const std::string& account_id,
                                                   const std::string& slug);
// Oldest first.
std::vector<Entitlement> entitlements_of(SqlSession& sql, const std::string& account_id);

struct Grant {
  Entitlement entitlement;
  bool created = false;  // false: the account already had an effective one (nothing changed)
};
// Grants a program to an account, at most once: an effective entitlement is
// left as it is; a revoked one becomes effective again without a cohort.
// Run it inside the transaction that records what paid for it.
Grant grant_program(SqlSession& sql, const std::string& account_id, const std::string& slug,
                    const std::string& source, const std::string& source_ref, long long now_ms);

// Puts an effective entitlement without a cohort into `cohort` (same program,
// admission open, a seat left). ApiError otherwise; choosing the cohort the
// entitlement already has is a success that changes nothing.
Entitlement enroll(SqlSession& sql, const Entitlement& entitlement, const Cohort& cohort, long long now_ms);

// The caller's effective enrollment in a cohort, for the cohort's routes.
// ApiError COHORT_NOT_FOUND for an unknown cohort, CAMP_NOT_ENTITLED when
// the account is not (or no longer) enrolled in it.
struct CohortAccess {
  Cohort cohort;
  Entitlement entitlement;
};
CohortAccess require_cohort_access(SqlSession& sql, const std::string& account_id, const std::string& cohort_id);

// Revokes the effective entitlement granted by `source` / `source_ref` (a
// refund); its enrollment, if any, becomes withdrawn. No such grant: nothing.
void revoke_grant(SqlSession& sql, const std::string& account_id, const std::string& source,
                  const std::string& source_ref);

// Marks the enrollment completed (once) at `graduated_at`.
void mark_graduated(SqlSession& sql, const Entitlement& entitlement, long long graduated_at);

}  // namespace studio::devserver::camps
