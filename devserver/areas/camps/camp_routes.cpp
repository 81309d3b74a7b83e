// Camp directory, access, entitlements and cohort choice; test control's
// cohort maker.
#include "areas/camps/camp_programs.h"
#include "areas/camps/coach_quota.h"
#include "areas/camps/entitlements.h"
#include "server/call.h"
#include "server/clock.h"
#include "server/route_modules.h"

namespace studio::devserver {
namespace {

using namespace camps;

// Brands whose storefront lists the built-in camps.
bool known_brand(const std::string& brand) { return brand == "wexo" || brand == "zentrova"; }

// Builds one cohort's public view. remainingSeats is capacity minus active entitlements, floored
// at 0. admissionStatus is "open", "full" or "closed", as admission_status decides.
Json cohort_json(SqlSession& sql, const Cohort& c, long long now_ms) {
  const CohortCalendar cal = c.calendar();
  return Json{{"cohortId", c.id},
              {"name", c.name},
              {"status", cal.status(now_ms)},
              {"startDate", c.start_date},
              {"endDate", cal.end_date()},
              {"remainingSeats", std::max(0LL, c.capacity - taken_seats(sql, c.id))},
              {"admissionStatus", admission_status(sql, c, now_ms)},
              {"firstDayIndex", c.first_day_index}};
}

Json entitlement_json(SqlSession& sql, const Entitlement& e, long long now_ms) {
  // The entitlement's program slug must name a known program here, because the lookup result is
  // dereferenced directly.
  const Program& program = *find_program(e.program_slug);
  Json selected = nullptr;
  // selectedCohort stays null when no cohort is chosen, or when the chosen one no longer resolves,
  // for instance because its program is unknown.
  if (e.cohort_id) {
    if (auto c = find_cohort(sql, *e.cohort_id)) {
      selected = Json{{"id", c->id}, {"name", c->name}, {"startDate", c->start_date}, {"endDate", c->calendar().end_date()}};
    }
  }
  bool can_select = false;
  // A cohort can be chosen only by an effective entitlement that has none yet, and only while at
  // least one cohort of its program is "open". Full and closed cohorts do not count.
  if (e.effective() && !e.cohort_id) {
    for (const auto& c : cohorts_of_program(sql, e.program_slug)) can_select |= admission_status(sql, c, now_ms) == "open";
  }
  return Json{{"id", e.id},
              {"programSlug", e.program_slug},
              {"programId", program.id},
              {"programTitle", program.title},
              {"status", e.status},
              {"effective", e.effective()},
              {"source", e.source},
              {"createdAt", iso_time(e.created_at)},
              {"selectedCohort", selected},
              {"canSelectCohort", can_select}};
}

Reply directory(Call& call) {
  // The catalog brand defaults to "wexo". Any brand other than the two known ones still answers
  // 200, with an empty camp list.
  const std::string brand = call.query("catalog").value_or("wexo");
  Json camps = Json::array();
  if (known_brand(brand)) {
    for (const auto& program : programs()) {
      Json cohorts = Json::array();
      // Cohorts come newest start date first, in the order cohorts_of_program returns them.
      for (const auto& c : cohorts_of_program(call.sql(), program.slug)) {
        cohorts.push_back(cohort_json(call.sql(), c, call.now_ms()));
      }
      camps.push_back(Json{{"slug", program.slug},
                           {"programId", program.id},
                           {"title", program.title},
                           {"durationDays", program.duration_days},
                           {"cohorts", std::move(cohorts)}});
    }
  }
  return ok({{"catalog", brand}, {"camps", std::move(camps)}});
}

// Lists only entitlements that already have a cohort. A granted camp without one shows nothing
// here until a cohort is chosen.
Reply access(Call& call) {
  Json camps = Json::array();
  Json scopes = Json::array();
  for (const auto& e : entitlements_of(call.sql(), call.account_id())) {
    if (!e.cohort_id) continue;
    auto cohort = find_cohort(call.sql(), *e.cohort_id);
    if (!cohort) continue;
    const std::string phase = cohort->calendar().status(call.now_ms());
    // A non-effective entitlement reads as withdrawn whatever its stored enrollment status, and it
    // loses paid access and content.
    const std::string enrollment = e.effective() ? e.enrollment_status : "withdrawn";
    // Content is available from the cohort's start onward, including after it completes, as long
    // as the entitlement is effective.
    camps.push_back(Json{{"programSlug", e.program_slug},
                         {"programId", cohort->program().id},
                         {"programTitle", cohort->program().title},
                         {"cohortId", cohort->id},
                         {"cohortName", cohort->name},
                         {"enrollmentStatus", enrollment},
                         {"paidAccess", e.effective()},
                         {"contentAvailable", e.effective() && phase != "upcoming"},
                         {"phase", phase}});
    // A withdrawn enrollment gets no AI coach scope. Every other one gets the cohort's scope and
    // this month's quota, counted in the cohort's time zone.
    if (enrollment != "withdrawn") {
      scopes.push_back(Json{{"scopeId", coach_scope(cohort->id)},
                            {"quota", coach_quota(call.sql(), call.account_id(), cohort->id,
                                                  cohort->utc_offset_minutes, call.now_ms())}});
    }
  }
  return ok({{"access", Json{{"camps", std::move(camps)}, {"ai", Json{{"scopes", std::move(scopes)}}}}}});
}

Reply entitlements(Call& call) {
  Json list = Json::array();
  for (const auto& e : entitlements_of(call.sql(), call.account_id())) {
    list.push_back(entitlement_json(call.sql(), e, call.now_ms()));
  }
  return ok({{"entitlements", std::move(list)}});
}

Entitlement callers_entitlement(Call& call) {
  // The lookup is keyed by the caller's account as well as the id. Another account's entitlement
  // id therefore answers ENTITLEMENT_NOT_FOUND, just like an unknown id.
  auto e = find_entitlement(call.sql(), call.account_id(), call.param("entitlementId"));
  if (!e) throw ApiError("ENTITLEMENT_NOT_FOUND");
  return *e;
}

Reply selectable_cohorts(Call& call) {
  const Entitlement e = callers_entitlement(call);
  Json list = Json::array();
  // cohorts_of_program returns the latest start first, so walking it backwards yields the soonest
  // first.
  auto cohorts = cohorts_of_program(call.sql(), e.program_slug);
  // Soonest first; ended cohorts cannot be joined.
  for (auto it = cohorts.rbegin(); it != cohorts.rend(); ++it) {
    // Full and closed cohorts are still listed, each with its admissionStatus; only completed ones
    // are dropped.
    if (it->calendar().status(call.now_ms()) == "completed") continue;
    list.push_back(cohort_json(call.sql(), *it, call.now_ms()));
  }
  return ok({{"programSlug", e.program_slug}, {"cohorts", std::move(list)}});
}

Reply select_cohort(Call& call) {
  // The body is parsed before the entitlement lookup, so a malformed body answers INVALID_BODY
  // even for an unknown entitlement id.
  Fields f = call.fields();
  const std::string cohort_id = f.text("cohortId", 64);
  const Entitlement e = callers_entitlement(call);
  auto cohort = find_cohort(call.sql(), cohort_id);
  if (!cohort) throw ApiError("COHORT_NOT_FOUND");
  // This function makes no seat, admission, program or earlier-choice check. The COHORT_FULL,
  // COHORT_NOT_SELECTABLE and COHORT_ALREADY_SELECTED answers the tests expect come out of enroll.
  const Entitlement enrolled = enroll(call.sql(), e, *cohort, call.now_ms());
  return ok({{"entitlement", entitlement_json(call.sql(), enrolled, call.now_ms())},
             {"cohort", cohort_json(call.sql(), *cohort, call.now_ms())}});
}

Reply make_cohort(Call& call) {
  Fields f = call.fields();
  NewCohort spec;
  spec.program_slug = f.text("programSlug", 80);
  spec.start_date = f.text("startDate", 10);
  spec.name = f.optional_text("name", 60).value_or("");
  // When capacity is given it must lie in 1..10000. Otherwise the content value defaultCapacity is
  // used, which the tests see as 30 seats.
  spec.capacity = static_cast<int>(f.optional_integer("capacity", 1, 10'000).value_or(content_integer("defaultCapacity")));
  spec.admission = f.optional_text("admission", 10).value_or("open");
  // firstDayIndex accepts only 0 or 1 and defaults to 1. create_cohort checks capacity, admission
  // and firstDayIndex again, which also covers the seeder's specs.
  spec.first_day_index = static_cast<int>(f.optional_integer("firstDayIndex", 0, 1).value_or(1));
  const Cohort c = create_cohort(call.sql(), spec, call.now_ms());
  Json doc = cohort_json(call.sql(), c, call.now_ms());
  // programSlug is added here because cohort_json leaves it out.
  doc["programSlug"] = c.program_slug;
  return ok({{"cohort", std::move(doc)}}, 201);
}

// A complimentary grant (a support or test tool): the account of `userId`
// gets the program, optionally straight into a cohort.
Reply grant(Call& call) {
  Fields f = call.fields();
  const std::string user_id = f.text("userId", 64);
  const std::string slug = f.text("programSlug", 80);
  // The program and then the account are checked before anything is written, answering
  // CAMP_NOT_FOUND or USER_NOT_FOUND.
  if (find_program(slug) == nullptr) throw ApiError("CAMP_NOT_FOUND");
  if (!call.sql().query_one("SELECT id FROM accounts WHERE id = ?", {user_id})) throw ApiError("USER_NOT_FOUND");
  const auto cohort_id = f.optional_text("cohortId", 64);
  Entitlement e;
  // The grant and the optional enrollment run in one transaction. An unknown cohortId throws
  // COHORT_NOT_FOUND from inside it.
  call.sql().transaction([&] {
    e = grant_program(call.sql(), user_id, slug, "grant", "test-control", call.now_ms()).entitlement;
    if (cohort_id) {
      auto cohort = find_cohort(call.sql(), *cohort_id);
      if (!cohort) throw ApiError("COHORT_NOT_FOUND");
      e = enroll(call.sql(), e, *cohort, call.now_ms());
    }
  });
  return ok({{"entitlement", entitlement_json(call.sql(), e, call.now_ms())}}, 201);
}

}  // namespace

// Account routes need a signed-in learner. The two test-control routes use Access::TestControl,
// and the tests post to them without any account token.
void register_camp_routes(RouteTable& routes, Services&) {
  routes.add("GET", "/api/mobile/v1/camps", Access::Account, directory);
  routes.add("GET", "/api/mobile/v1/me/access", Access::Account, access);
  routes.add("GET", "/api/mobile/v1/me/entitlements", Access::Account, entitlements);
  routes.add("GET", "/api/mobile/v1/me/entitlements/{entitlementId}/cohorts", Access::Account, selectable_cohorts);
  // With idempotent set, a repeated key with the same body replays the first answer. The same key
  // with another body is refused, as the tests check.
  routes.add("POST", "/api/mobile/v1/me/entitlements/{entitlementId}/select-cohort", Access::Account, select_cohort,
             {.idempotent = true});
  routes.add("POST", "/test-control/cohorts", Access::TestControl, make_cohort);
  routes.add("POST", "/test-control/grants", Access::TestControl, grant);
}

}  // namespace studio::devserver
