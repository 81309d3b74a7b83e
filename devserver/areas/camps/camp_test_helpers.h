// Test helpers for the camp, workspace, community, commerce and works
// suites: learners, cohorts on dates relative to the server's clock, grants.
#pragma once

#include "account_helpers.h"

#include "areas/camps/cohort_calendar.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace studio::devserver::testing {

struct Learner {
  std::string token;
  std::string user_id;
  std::string refresh_token;
};

inline Learner sign_up(const TestBackend& server, const std::string& email) {
  const Json session = register_account(server, email);
  return Learner{access_token(session), string_or(object_or_empty(session, "user"), "userId"),
                 string_or(session, "refreshToken")};
}

// Moves the server's clock and refreshes the learners' tokens (access
// tokens live an hour).
inline void advance_days(const TestBackend& server, double days, std::initializer_list<Learner*> learners) {
  server.post("/test-control/clock", {{"advanceMs", static_cast<long long>(days * camps::kDayMs)}});
  for (Learner* l : learners) {
    const Json session = server.post("/api/mobile/v1/account/session/refresh", {{"refreshToken", l->refresh_token}}).json();
    l->token = access_token(session);
    l->refresh_token = string_or(session, "refreshToken");
  }
}

inline long long server_now(const TestBackend& server) {
  return integer_or(server.get("/test-control/clock").json(), "nowMs", 0);
}

// The cohorts' calendar date `days` from the server's today (China time).
inline std::string date_in_days(const TestBackend& server, int days) {
  return camps::local_date(server_now(server) + days * camps::kDayMs, 480);
}

// A cohort of `slug` starting `start_in_days` from today; `extra` adds
// capacity, admission, firstDayIndex or name.
inline Json make_cohort(const TestBackend& server, const std::string& slug, int start_in_days,
                        Json extra = Json::object()) {
  extra["programSlug"] = slug;
  extra["startDate"] = date_in_days(server, start_in_days);
  HttpAnswer made = server.post("/test-control/cohorts", extra);
  if (made.status != 201) throw std::runtime_error("cohort not made: " + made.body);
  return made.json()["cohort"];
}

// Grants `slug` to the learner, into `cohort_id` when given; the entitlement.
inline Json grant(const TestBackend& server, const Learner& learner, const std::string& slug,
                  const std::string& cohort_id = {}) {
  Json body{{"userId", learner.user_id}, {"programSlug", slug}};
  if (!cohort_id.empty()) body["cohortId"] = cohort_id;
  HttpAnswer granted = server.post("/test-control/grants", body);
  if (granted.status != 201) throw std::runtime_error("grant failed: " + granted.body);
  return granted.json()["entitlement"];
}

// A POST with an idempotency key in the header.
inline HttpAnswer post_keyed(const TestBackend& server, const std::string& path, const Json& body,
                             const std::string& token, const std::string& key) {
  RequestOptions o;
  o.method = "POST";
  o.body = body.dump();
  o.token = token;
  o.headers = {{"Idempotency-Key", key}};
  return server.request(path, o);
}

}  // namespace studio::devserver::testing
