// Test helpers for journeys that need a signed-in account.
#pragma once

#include "test_backend.h"

#include <string>

namespace studio::devserver::testing {

// The newest code the outbox holds for `to`, or "" when none.
inline std::string latest_code(const TestBackend& server, const std::string& to) {
  std::string encoded;
  for (char c : to) encoded += c == '+' ? std::string("%2B") : std::string(1, c);
  const Json answer = server.get("/test-control/outbox?to=" + encoded).json();
  const Json& messages = array_or_empty(answer, "messages");
  return messages.empty() ? std::string() : string_or(messages.front(), "code");
}

// Registers an e-mail account through the outbox; returns the session answer.
inline Json register_account(const TestBackend& server, const std::string& email,
                             const std::string& password = "correct horse battery") {
  HttpAnswer start = server.post("/api/mobile/v1/account/register",
                                 {{"email", email}, {"password", password}, {"deviceName", "语帆 Linux"}});
  const std::string challenge = string_or(start.json(), "challengeId");
  HttpAnswer verify = server.post("/api/mobile/v1/account/register/verify",
                                  {{"challengeId", challenge}, {"code", latest_code(server, email)},
                                   {"deviceName", "语帆 Linux"}});
  return verify.json();
}

inline std::string access_token(const Json& session) { return string_or(session, "accessToken"); }

}  // namespace studio::devserver::testing
