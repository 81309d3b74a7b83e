/*
 * Decides which camp records and cohorts apply to a learner. Access records and entitlements are
 * JSON objects keyed by camp slug. best_by_slug keeps the highest-ranked record per slug, and the
 * candidate functions read those maps plus the camp directory to list {cohortId, programId} pairs
 * to try in order. Ids compare as text, so numbers and strings can match. The sync functions
 * combine the same sources, with access taking precedence over entitlements and entitlements over
 * owned slugs.
 */
#include "camps/camp_access.h"

#include "client/unicode_text.h"

#include <vector>

namespace studio::camps {
namespace {

std::string slug_of(const Json& record) { return std::string(text::trim(string_or(record, "programSlug"))); }

// A number becomes its JSON text, so 42 and "42" both give "42". Any other kind gives "", which
// never counts as an id.
std::string id_text(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return v.dump();
  return "";
}

bool has_id(const Json* v) { return v != nullptr && !id_text(*v).empty(); }

const Json& value_or_null(const Json& obj, std::string_view key) {
  static const Json kNull;
  const Json* v = member(obj, key);
  return v != nullptr ? *v : kNull;
}

template <typename Rank>
Json best_by_slug(const Json& current, const Json& records, Rank rank) {
  // A current value that is not an object is replaced by an empty object.
  Json out = current.is_object() ? current : Json::object();
  if (!records.is_array()) return out;
  for (const Json& record : records) {
    if (!record.is_object()) continue;
    const std::string slug = slug_of(record);
    if (slug.empty()) continue;
    auto it = out.find(slug);
    // rank is applied to both the incoming and the stored record. On a tie the later record wins,
    // so among equal ranks the last one in the list stays.
    if (it == out.end() || rank(record) >= rank(*it)) out[slug] = record;
  }
  return out;
}

const Json* selected_cohort(const Json& entitlement) {
  const Json* cohort = member(entitlement, "selectedCohort");
  if (cohort == nullptr || !cohort->is_object()) return nullptr;
  // Only a cohort with a non-empty id counts as selected. The function returns the id, not the
  // cohort object.
  return has_id(member(*cohort, "id")) ? member(*cohort, "id") : nullptr;
}

bool effective(const Json& e) { return bool_or(e, "effective", false); }

// An effective entitlement that has no cohort yet but allows choosing one is the state in which
// the learner is asked to pick.
bool awaits_cohort_choice(const Json& e) {
  return effective(e) && selected_cohort(e) == nullptr && bool_or(e, "canSelectCohort", false);
}

Json candidate(const Json& cohort, const Json& program) {
  return Json{{"cohortId", cohort}, {"programId", program}};
}

void push_unique(Json& list, const Json& id) {
  for (const Json& e : list) {
    if (same_id(e, id)) return;
  }
  list.push_back(id);
}

}  // namespace

bool same_id(const Json& a, const Json& b) {
  const std::string x = id_text(a);
  // An empty id equals nothing, not even another empty id, so two records without ids never match.
  return !x.empty() && x == id_text(b);
}

std::string camp_price(const Json& commerce, long long duration_days, bool member) {
  // For example, 10 days as a member reads sprint7dVipPrice, and 14 days as a non-member reads
  // mastery14dPrice.
  const bool long_camp = duration_days >= 14;
  const char* key = long_camp ? (member ? "mastery14dVipPrice" : "mastery14dPrice")
                              : (member ? "sprint7dVipPrice" : "sprint7dPrice");
  return string_or(commerce, key);
}

int access_rank(const Json& a) {
  const std::string enrollment = string_or(a, "enrollmentStatus");
  // Withdrawn ranks below every other record, even one with no enrollment status (rank 1).
  if (enrollment == "withdrawn") return 0;
  const bool paid = bool_or(a, "paidAccess", false);
  const bool content = bool_or(a, "contentAvailable", false);
  // Ranks run as follows: paid with content in the active phase is 5, paid with content is 4, paid
  // only is 3, an active or completed enrollment is 2, and anything else is 1.
  if (paid && content && string_or(a, "phase") == "active") return 5;
  if (paid && content) return 4;
  if (paid) return 3;
  if (enrollment == "active" || enrollment == "completed") return 2;
  return 1;
}

int entitlement_rank(const Json& e) {
  // A non-effective entitlement is 1, a selected cohort is 4, the right to select is 3, and
  // otherwise 2.
  if (!effective(e)) return 1;
  if (selected_cohort(e) != nullptr) return 4;
  if (bool_or(e, "canSelectCohort", false)) return 3;
  return 2;
}

Json best_access_by_slug(const Json& current, const Json& records) {
  return best_by_slug(current, records, access_rank);
}

Json best_entitlements_by_slug(const Json& current, const Json& records) {
  return best_by_slug(current, records, entitlement_rank);
}

bool access_needs_refetch(std::string_view camp_id, const Json& access, const Json& entitlements,
                          double last_fetch_at, double now) {
  const std::string id(camp_id);
  // Any record about the camp blocks a refetch. Otherwise a refetch is needed when strictly more
  // than 30000 ms have passed: with the last fetch at 1000, now = 31001 refetches and now = 31000
  // does not.
  if (member(access, id) != nullptr || member(entitlements, id) != nullptr) return false;
  return now - last_fetch_at > kAccessRefetchMs;
}

Json access_candidates(std::string_view camp_id, const Json& access, const Json& entitlements) {
  const std::string id(camp_id);
  const Json* a = member(access, id);
  const Json* e = member(entitlements, id);
  Json out = Json{{"needsCohortSelection", nullptr}, {"candidates", Json::array()}};
  // Cohort selection is requested only when no access record exists; an access record takes
  // precedence.
  if (a == nullptr && e != nullptr && awaits_cohort_choice(*e)) {
    out["needsCohortSelection"] = Json{{"entitlementId", value_or_null(*e, "id")},
                                       {"message", "请先选择开营期次后再进入训练营学习。"}};
    return out;
  }
  Json& list = out["candidates"];
  if (a != nullptr && has_id(member(*a, "cohortId"))) {
    list.push_back(candidate(value_or_null(*a, "cohortId"), value_or_null(*a, "programId")));
  }
  if (e != nullptr) {
    if (const Json* cohort = selected_cohort(*e)) {
      // The entitlement's cohort is added unless it repeats the access cohort, so the list holds
      // at most two candidates.
      if (list.empty() || !same_id(list[0]["cohortId"], *cohort)) {
        list.push_back(candidate(*cohort, value_or_null(*e, "programId")));
      }
    }
  }
  return out;
}

Json directory_candidates(std::string_view camp_id, const Json& directory, const Json& tried) {
  Json out = Json{{"found", false}, {"programId", nullptr}, {"candidates", Json::array()}};
  if (!directory.is_array()) return out;
  for (const Json& entry : directory) {
    if (string_or(entry, "slug") != camp_id) continue;
    out["found"] = true;
    out["programId"] = value_or_null(entry, "programId");
    // Bucket 0 holds active cohorts, bucket 1 upcoming ones and bucket 2 the rest. Directory order
    // is kept within each bucket.
    std::vector<const Json*> buckets[3];
    for (const Json& cohort : array_or_empty(entry, "cohorts")) {
      const Json* cohort_id = member(cohort, "cohortId");
      if (!has_id(cohort_id)) continue;
      bool done = false;
      if (tried.is_array()) {
        // Tried ids compare as text, so a tried 5 excludes cohort "5".
        for (const Json& t : tried) done = done || same_id(t, *cohort_id);
      }
      if (done) continue;
      const std::string status = string_or(cohort, "status");
      buckets[status == "active" ? 0 : status == "upcoming" ? 1 : 2].push_back(cohort_id);
    }
    for (const auto& bucket : buckets) {
      for (const Json* cohort_id : bucket) out["candidates"].push_back(candidate(*cohort_id, out["programId"]));
    }
    // Only the first directory entry with a matching slug is used.
    return out;
  }
  return out;
}

Json sync_cohort_map(const Json& access, const Json& entitlements, const Json& summary, const Json& directory) {
  Json mapped = Json::object();
  if (access.is_object()) {
    for (auto it = access.begin(); it != access.end(); ++it) {
      const Json& a = it.value();
      if (string_or(a, "enrollmentStatus") == "withdrawn" || !has_id(member(a, "cohortId"))) continue;
      mapped[it.key()] = candidate(a["cohortId"], value_or_null(a, "programId"));
    }
  }
  if (entitlements.is_object()) {
    for (auto it = entitlements.begin(); it != entitlements.end(); ++it) {
      const Json& e = it.value();
      const Json* cohort = selected_cohort(e);
      // Access mappings win; an entitlement only fills camps that are not yet mapped.
      if (!effective(e) || cohort == nullptr || mapped.contains(it.key())) continue;
      mapped[it.key()] = candidate(*cohort, value_or_null(e, "programId"));
    }
  }
  if (summary.is_object() && directory.is_array()) {
    for (const Json& owned : array_or_empty(summary, "ownedProgramSlugs")) {
      if (!owned.is_string()) continue;
      const std::string slug = owned.get<std::string>();
      if (slug.empty() || mapped.contains(slug)) continue;
      // An owned camp whose entitlement awaits a cohort choice is skipped, so no cohort is picked
      // for the learner.
      if (const Json* e = member(entitlements, slug); e != nullptr && awaits_cohort_choice(*e)) continue;
      for (const Json& entry : directory) {
        if (string_or(entry, "slug") != slug) continue;
        const Json* chosen = nullptr;
        for (const Json& cohort : array_or_empty(entry, "cohorts")) {
          if (!has_id(member(cohort, "cohortId"))) continue;
          // The first cohort with an id is the fallback. The first active cohort replaces it and
          // ends the search.
          if (chosen == nullptr) chosen = &cohort;
          if (string_or(cohort, "status") == "active") {
            chosen = &cohort;
            break;
          }
        }
        if (chosen != nullptr) mapped[slug] = candidate((*chosen)["cohortId"], value_or_null(entry, "programId"));
        break;
      }
    }
  }
  Json out = Json::array();
  for (auto it = mapped.begin(); it != mapped.end(); ++it) {
    out.push_back(Json{{"campId", it.key()}, {"cohortId", it.value()["cohortId"]}, {"programId", it.value()["programId"]}});
  }
  return out;
}

Json sync_enrolled_camp_ids(const Json& enrolled, const Json& owned_slugs, const Json& runtime_camp_ids,
                            const Json& entitlements) {
  Json out = Json::array();
  // Sources are read in the order enrolled, owned slugs, runtime camps; each id keeps the position
  // of its first occurrence.
  for (const Json* list : {&enrolled, &owned_slugs, &runtime_camp_ids}) {
    if (!list->is_array()) continue;
    for (const Json& id : *list) {
      if (id.is_string() && !id.get_ref<const std::string&>().empty()) push_unique(out, id);
    }
  }
  if (entitlements.is_object()) {
    for (auto it = entitlements.begin(); it != entitlements.end(); ++it) {
      // Slugs of effective entitlements come after the list sources. push_unique compares with
      // same_id, so 42 and "42" are kept once.
      if (effective(it.value())) push_unique(out, Json(it.key()));
    }
  }
  return out;
}

}  // namespace studio::camps
