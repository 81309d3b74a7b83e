// Who may study which camp: the price rule, the best access record and
// entitlement per camp, when access data must be fetched again, and which
// cohorts to try, in order, when a camp is opened or the cloud is synced.
// Shared by enrollment, the workbench and the storefront.
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>

namespace studio::camps {

// How long fetched access data counts as fresh for camps it does not mention.
inline constexpr double kAccessRefetchMs = 30000;

// Displayed price of a camp: members pay the VIP price; 14 days or more picks
// the 14-day price. Empty when the edition gives none.
std::string camp_price(const Json& commerce, long long duration_days, bool member);

int access_rank(const Json& access_camp);
int entitlement_rank(const Json& entitlement);
// The best record per `programSlug`, merged over `current` (a later record of
// equal or higher rank replaces an earlier one). Records without a slug are
// skipped.
Json best_access_by_slug(const Json& current, const Json& records);
Json best_entitlements_by_slug(const Json& current, const Json& records);

// Whether opening `camp_id` must fetch access and entitlements again: nothing
// is known about the camp and the last fetch is older than kAccessRefetchMs.
bool access_needs_refetch(std::string_view camp_id, const Json& access, const Json& entitlements,
                          double last_fetch_at, double now);

// What the known records say about a camp:
//   {needsCohortSelection: {entitlementId, message} | null,
//    candidates: [{cohortId, programId}]}   (access cohort, then entitlement cohort)
Json access_candidates(std::string_view camp_id, const Json& access, const Json& entitlements);

// The camp's directory entry and its cohorts not tried yet, "active" first,
// then "upcoming", then the rest: {found, programId, candidates}.
Json directory_candidates(std::string_view camp_id, const Json& directory, const Json& tried);

// Which cohort to load per camp during a sync: [{campId, cohortId, programId}].
Json sync_cohort_map(const Json& access, const Json& entitlements, const Json& summary, const Json& directory);

// Camps the learner holds according to a sync: the old list, owned program
// slugs, camps with a runtime and effective entitlements (no duplicates).
Json sync_enrolled_camp_ids(const Json& enrolled, const Json& owned_slugs, const Json& runtime_camp_ids,
                            const Json& entitlements);

// Cohort and program ids may come as numbers or texts; equal when their texts are.
bool same_id(const Json& a, const Json& b);

}  // namespace studio::camps
