// Account journeys over HTTPS: registration through the outbox, sign-in,
// token refresh and rotation, verification codes, SMS sign-in, password
// reset, profile, identifier binding, device sessions and closing.
#include "account_helpers.h"

#include <gtest/gtest.h>

namespace studio::devserver {
namespace {

using namespace testing;

// Sign-ins after register_account use this value, so it must match the password those
// registrations set; it is long enough to pass new_password.
const std::string kPassword = "correct horse battery";

// Every sign-in through this helper sends the same device name, which the session rows then carry.
HttpAnswer login(const TestBackend& s, const std::string& identifier, const std::string& password) {
  return s.post("/api/mobile/v1/account/login",
                {{"identifier", identifier}, {"password", password}, {"deviceName", "语帆 Linux"}});
}

TEST(Accounts, RegistrationThroughTheOutboxSignsInAndOnlyTheRightPasswordWorks) {
  TestBackend s;
  // The address is sent with mixed case to show that it is normalised to lower case before it is
  // stored and masked.
  HttpAnswer start = s.post("/api/mobile/v1/account/register",
                            {{"email", "Ada@Example.com"}, {"password", kPassword}, {"deviceName", "语帆 Linux"}});
  ASSERT_EQ(start.status, 200) << start.body;
  // The mask keeps the first character of the local part and the whole lowercased domain.
  EXPECT_EQ(start.json()["maskedTarget"], "a***@example.com");
  EXPECT_TRUE(start.json()["resendAvailableAt"].is_string());
  // The code is looked up in the outbox under the lowercased address, because that is where
  // delivery sent it.
  const std::string code = latest_code(s, "ada@example.com");
  ASSERT_EQ(code.size(), 6u);

  HttpAnswer verified = s.post("/api/mobile/v1/account/register/verify",
                               {{"challengeId", start.json()["challengeId"]}, {"code", code}, {"deviceName", "语帆 Linux"}});
  // Completing registration answers 201 and returns a signed-in session, with the default avatar
  // preset "pine".
  ASSERT_EQ(verified.status, 201) << verified.body;
  const Json session = verified.json();
  EXPECT_FALSE(access_token(session).empty());
  EXPECT_EQ(session["user"]["identifiers"]["email"], "ada@example.com");
  EXPECT_EQ(session["user"]["avatarPreset"], "pine");
  EXPECT_EQ(session["session"]["deviceName"], "语帆 Linux");

  // The code is spent; the address is taken.
  EXPECT_EQ(s.post("/api/mobile/v1/account/register/verify",
                   {{"challengeId", start.json()["challengeId"]}, {"code", code}})
                .code(),
            "CHALLENGE_NOT_FOUND");
  // The same address in another case counts as taken.
  EXPECT_EQ(s.post("/api/mobile/v1/account/register", {{"email", "ada@example.com"}, {"password", kPassword}}).code(),
            "EMAIL_ALREADY_REGISTERED");

  // Upper-case input still signs in, and a wrong password and an unknown address get the same
  // INVALID_CREDENTIALS, so the answer does not reveal whether an address exists.
  EXPECT_EQ(login(s, "ADA@example.com", kPassword).status, 200);
  EXPECT_EQ(login(s, "ada@example.com", kPassword + "!").code(), "INVALID_CREDENTIALS");
  EXPECT_EQ(login(s, "nobody@example.com", kPassword).code(), "INVALID_CREDENTIALS");
}

TEST(Accounts, RefreshRotatesBothTokensAndAReusedRefreshTokenEndsTheSession) {
  TestBackend s;
  const Json first = register_account(s, "bo@example.com");
  const std::string old_access = access_token(first);
  const std::string old_refresh = string_or(first, "refreshToken");

  // A refresh returns a new access token and a new refresh token.
  HttpAnswer refreshed = s.post("/api/mobile/v1/account/session/refresh", {{"refreshToken", old_refresh}});
  ASSERT_EQ(refreshed.status, 200) << refreshed.body;
  const std::string new_access = access_token(refreshed.json());
  EXPECT_NE(new_access, old_access);
  // The old access token is refused as soon as a refresh happens, not only once it times out.
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", old_access).code(), "UNAUTHORIZED");
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", new_access).status, 200);

  // The rotated-out token again: refused, and the session it belonged to ends.
  EXPECT_EQ(s.post("/api/mobile/v1/account/session/refresh", {{"refreshToken", old_refresh}}).status, 401);
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", new_access).code(), "UNAUTHORIZED");
  EXPECT_EQ(s.post("/api/mobile/v1/account/session/refresh",
                   {{"refreshToken", string_or(refreshed.json(), "refreshToken")}})
                .status,
            401);
}

TEST(Accounts, AnExpiredAccessTokenIsRefusedUntilRefreshed) {
  TestBackend s;
  const Json session = register_account(s, "cy@example.com");
  // Sixty-one minutes of test clock is enough for the access token to lapse but not the refresh
  // token; the expired token gets SESSION_EXPIRED rather than UNAUTHORIZED.
  s.post("/test-control/clock", {{"advanceMs", 61 * 60'000}});
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", access_token(session)).code(), "SESSION_EXPIRED");
  HttpAnswer refreshed =
      s.post("/api/mobile/v1/account/session/refresh", {{"refreshToken", session["refreshToken"]}});
  ASSERT_EQ(refreshed.status, 200);
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", access_token(refreshed.json())).status, 200);
  // After 31 more days the refresh token itself has lapsed and also answers SESSION_EXPIRED.
  s.post("/test-control/clock", {{"advanceMs", 31LL * 86'400'000}});
  EXPECT_EQ(s.post("/api/mobile/v1/account/session/refresh", {{"refreshToken", refreshed.json()["refreshToken"]}})
                .code(),
            "SESSION_EXPIRED");
}

TEST(Accounts, CodesHaveACooldownAnExpiryAndFiveTries) {
  TestBackend s;
  // The number is given with +86, spaces and dashes and is stored as +8613800138000, which is the
  // key latest_code uses; the mask keeps the first three and last four digits.
  HttpAnswer start = s.post("/api/mobile/v1/account/sms-login/start", {{"phone", "+86 138-0013-8000"}});
  ASSERT_EQ(start.status, 200) << start.body;
  EXPECT_EQ(start.json()["maskedTarget"], "138****8000");
  const std::string challenge = string_or(start.json(), "challengeId");
  const std::string first_code = latest_code(s, "+8613800138000");

  // An immediate resend falls inside the cooldown, and the error's details carry when a resend
  // becomes possible.
  HttpAnswer too_soon = s.post("/api/mobile/v1/account/verification/resend", {{"challengeId", challenge}});
  EXPECT_EQ(too_soon.code(), "RESEND_COOLDOWN_ACTIVE");
  EXPECT_TRUE(too_soon.json()["error"]["resendAvailableAt"].is_string());
  // A new start for the same number, written differently, is refused too, because start_challenge
  // checks for a recent challenge with the same purpose and normalised target.
  EXPECT_EQ(s.post("/api/mobile/v1/account/sms-login/start", {{"phone", "13800138000"}}).code(),
            "RESEND_COOLDOWN_ACTIVE");

  // Sixty-one seconds clears the resend cooldown.
  s.post("/test-control/clock", {{"advanceMs", 61'000}});
  ASSERT_EQ(s.post("/api/mobile/v1/account/verification/resend", {{"challengeId", challenge}}).status, 200);
  const std::string second_code = latest_code(s, "+8613800138000");
  auto verify = [&](const std::string& code) {
    return s.post("/api/mobile/v1/account/sms-login/verify", {{"challengeId", challenge}, {"code", code}});
  };
  // A resend replaces the stored code hash, so the first code fails; the check is skipped in the
  // rare case the two random codes are equal.
  if (first_code != second_code) EXPECT_EQ(verify(first_code).code(), "CHALLENGE_CODE_INVALID");
  // This picks a guess that is certain to differ from the real code.
  const std::string wrong = second_code == "000000" ? "111111" : "000000";
  // The loop guesses until the answer changes; each wrong try is committed before
  // CHALLENGE_CODE_INVALID is thrown, so the attempt counter rises until the cap turns the answer
  // into CHALLENGE_EXPIRED.
  while (true) {
    HttpAnswer a = verify(wrong);
    if (a.code() != "CHALLENGE_CODE_INVALID") {
      EXPECT_EQ(a.code(), "CHALLENGE_EXPIRED");
      break;
    }
  }
  // Five wrong tries kill even the right code.
  EXPECT_EQ(verify(second_code).code(), "CHALLENGE_EXPIRED");

  // Waiting out the cooldown first lets the new start succeed; the 11 minutes that follow outlast
  // the code lifetime, so even the right code is expired.
  s.post("/test-control/clock", {{"advanceMs", 61'000}});
  HttpAnswer again = s.post("/api/mobile/v1/account/sms-login/start", {{"phone", "13800138000"}});
  s.post("/test-control/clock", {{"advanceMs", 11 * 60'000}});
  EXPECT_EQ(s.post("/api/mobile/v1/account/sms-login/verify",
                   {{"challengeId", again.json()["challengeId"]}, {"code", latest_code(s, "+8613800138000")}})
                .code(),
            "CHALLENGE_EXPIRED");
}

TEST(Accounts, SmsSignInMakesAnAccountOnceWithoutAPassword) {
  TestBackend s;
  auto sms_sign_in = [&] {
    HttpAnswer start = s.post("/api/mobile/v1/account/sms-login/start", {{"phone", "13900139000"}});
    HttpAnswer v = s.post("/api/mobile/v1/account/sms-login/verify",
                          {{"challengeId", start.json()["challengeId"]}, {"code", latest_code(s, "+8613900139000")},
                           {"deviceName", "语帆 Linux"}});
    // Advancing the clock after each sign-in keeps the next start from hitting the resend
    // cooldown.
    s.post("/test-control/clock", {{"advanceMs", 61'000}});
    return v.json();
  };
  const Json first = sms_sign_in();
  EXPECT_EQ(first["created"], true);
  EXPECT_EQ(first["user"]["identifiers"]["phone"], "+8613900139000");
  const Json second = sms_sign_in();
  // The second sign-in finds the account made by the first, so created is false and the user id is
  // unchanged.
  EXPECT_EQ(second["created"], false);
  EXPECT_EQ(second["user"]["id"], first["user"]["id"]);
  // Password sign-in to an account that has no password answers PASSWORD_LOGIN_REQUIRED rather
  // than INVALID_CREDENTIALS; the spaced number is normalised to the bound phone.
  EXPECT_EQ(login(s, "139 0013 9000", kPassword).code(), "PASSWORD_LOGIN_REQUIRED");
}

TEST(Accounts, PasswordResetSignsOutEveryDeviceAndTellsNothingAboutUnknownAddresses) {
  TestBackend s;
  const Json session = register_account(s, "di@example.com");
  HttpAnswer forgot = s.post("/api/mobile/v1/account/password/forgot", {{"identifier", "di@example.com"}});
  ASSERT_EQ(forgot.status, 200);
  const std::string new_password = "a much newer passphrase";
  // A weak new password is refused without spending the code, which is why the same code still
  // works in the next request.
  EXPECT_EQ(s.post("/api/mobile/v1/account/password/reset",
                   {{"challengeId", forgot.json()["challengeId"]}, {"code", latest_code(s, "di@example.com")},
                    {"newPassword", "short"}})
                .code(),
            "WEAK_PASSWORD");
  ASSERT_EQ(s.post("/api/mobile/v1/account/password/reset",
                   {{"challengeId", forgot.json()["challengeId"]}, {"code", latest_code(s, "di@example.com")},
                    {"newPassword", new_password}})
                .status,
            200);
  // A successful reset ends sessions that existed before it.
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", access_token(session)).code(), "UNAUTHORIZED");
  EXPECT_EQ(login(s, "di@example.com", kPassword).code(), "INVALID_CREDENTIALS");
  EXPECT_EQ(login(s, "di@example.com", new_password).status, 200);

  // An unknown address gets the same 200 and masked target as a real one, yet latest_code finds
  // nothing, because no code was delivered.
  HttpAnswer unknown = s.post("/api/mobile/v1/account/password/forgot", {{"identifier", "nobody@example.com"}});
  EXPECT_EQ(unknown.status, 200);
  EXPECT_EQ(unknown.json()["maskedTarget"], "n***@example.com");
  EXPECT_EQ(latest_code(s, "nobody@example.com"), "");
}

TEST(Accounts, ProfileBindingSessionsAndClosing) {
  TestBackend s;
  const Json session = register_account(s, "ed@example.com");
  const std::string token = access_token(session);

  // The display name is stored with the surrounding spaces trimmed.
  HttpAnswer profile = s.send("PATCH", "/api/mobile/v1/account/profile",
                              {{"displayName", "  小艾  "}, {"bio", "练习开口"}, {"avatarPreset", "river"}}, token);
  ASSERT_EQ(profile.status, 200) << profile.body;
  EXPECT_EQ(profile.json()["displayName"], "小艾");
  EXPECT_EQ(profile.json()["avatarPreset"], "river");

  // Binding a new identifier requires the current password before any code is sent.
  EXPECT_EQ(s.post("/api/mobile/v1/account/identifiers",
                   {{"identifier", {{"kind", "phone"}, {"value", "13700137000"}}}, {"currentPassword", "wrong one"}}, token)
                .code(),
            "CURRENT_PASSWORD_INVALID");
  HttpAnswer bind = s.post("/api/mobile/v1/account/identifiers",
                           {{"identifier", {{"kind", "phone"}, {"value", "13700137000"}}}, {"currentPassword", kPassword}},
                           token);
  ASSERT_EQ(bind.status, 200) << bind.body;
  // The code goes to the newly bound phone, and once it is verified that phone works as a sign-in
  // identifier.
  HttpAnswer bound = s.post("/api/mobile/v1/account/identifiers/verify",
                            {{"challengeId", bind.json()["challengeId"]}, {"code", latest_code(s, "+8613700137000")}},
                            token);
  ASSERT_EQ(bound.status, 200) << bound.body;
  EXPECT_EQ(bound.json()["identifiers"]["phone"], "+8613700137000");
  EXPECT_EQ(login(s, "13700137000", kPassword).status, 200);

  HttpAnswer sessions = s.get("/api/mobile/v1/account/sessions", token);
  // The two sessions are the registration session and the one made by the phone sign-in just
  // above.
  ASSERT_EQ(sessions.json()["sessions"].size(), 2u);
  std::string other;
  for (const auto& row : sessions.json()["sessions"]) {
    // The row marked not current is the session opened by the phone sign-in.
    if (row["current"] == false) other = row["id"];
  }
  EXPECT_EQ(s.send("DELETE", "/api/mobile/v1/account/sessions/" + other, nullptr, token).status, 200);
  // Deleting the same session a second time answers SESSION_NOT_FOUND.
  EXPECT_EQ(s.send("DELETE", "/api/mobile/v1/account/sessions/" + other, nullptr, token).code(), "SESSION_NOT_FOUND");

  // The close code is requested for the bound phone, so it is read from the outbox under the phone
  // number.
  HttpAnswer close_code = s.post("/api/mobile/v1/me/close-challenge", {{"kind", "phone"}}, token);
  ASSERT_EQ(close_code.status, 200) << close_code.body;
  ASSERT_EQ(s.send("DELETE", "/api/mobile/v1/me",
                   {{"challengeId", close_code.json()["challengeId"]}, {"code", latest_code(s, "+8613700137000")}}, token)
                .status,
            200);
  // Closing the account ends its sessions and its password sign-in.
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", token).code(), "UNAUTHORIZED");
  EXPECT_EQ(login(s, "ed@example.com", kPassword).code(), "INVALID_CREDENTIALS");
  // The address is free again.
  EXPECT_EQ(s.post("/api/mobile/v1/account/register", {{"email", "ed@example.com"}, {"password", kPassword}}).status,
            200);
}

TEST(Accounts, SignOutEndsOneOrEveryDevice) {
  TestBackend s;
  const Json a = register_account(s, "fa@example.com");
  const std::string b = access_token(login(s, "fa@example.com", kPassword).json());
  const std::string c = access_token(login(s, "fa@example.com", kPassword).json());
  // Logging out ends only the calling session; the other device stays signed in.
  EXPECT_EQ(s.post("/api/mobile/v1/account/logout", nullptr, b).status, 200);
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", b).code(), "UNAUTHORIZED");
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", c).status, 200);
  // logout-all from one session ends every session, including the one from registration.
  EXPECT_EQ(s.post("/api/mobile/v1/account/logout-all", Json::object(), c).status, 200);
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", c).code(), "UNAUTHORIZED");
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", access_token(a)).code(), "UNAUTHORIZED");
}

TEST(Accounts, BadInputGetsTheClientsCodesAndChangesNothing) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "gu@example.com"));
  struct Case {
    std::string method, path;
    Json body;
    bool with_token;
    const char* code;
  };
  // Each case must fail with its code: a number as identifier is INVALID_IDENTIFIER but a number
  // as password is INVALID_BODY, a five-digit code fails format checks before any challenge
  // lookup, and an array body is INVALID_BODY.
  const std::vector<Case> cases = {
      {"POST", "/api/mobile/v1/account/login", {{"identifier", "not an id"}, {"password", kPassword}}, false, "INVALID_IDENTIFIER"},
      {"POST", "/api/mobile/v1/account/login", {{"identifier", "gu@example"}, {"password", kPassword}}, false, "INVALID_IDENTIFIER"},
      {"POST", "/api/mobile/v1/account/login", {{"identifier", "gu@example.com"}}, false, "MISSING_PASSWORD"},
      {"POST", "/api/mobile/v1/account/login", {{"identifier", 42}, {"password", kPassword}}, false, "INVALID_IDENTIFIER"},
      {"POST", "/api/mobile/v1/account/login", {{"identifier", "gu@example.com"}, {"password", 7}}, false, "INVALID_BODY"},
      {"POST", "/api/mobile/v1/account/register", {{"email", "x@y.cn"}, {"password", "elevenchars"}}, false, "WEAK_PASSWORD"},
      {"POST", "/api/mobile/v1/account/register", {{"email", "13800138000"}, {"password", kPassword}}, false, "INVALID_EMAIL"},
      {"POST", "/api/mobile/v1/account/register/verify", {{"challengeId", "chl_x"}, {"code", "12345"}}, false, "INVALID_CODE"},
      {"POST", "/api/mobile/v1/account/register/verify", {{"challengeId", "chl_x"}, {"code", "123456"}}, false, "CHALLENGE_NOT_FOUND"},
      {"POST", "/api/mobile/v1/account/sms-login/start", {{"phone", "12800138000"}}, false, "INVALID_MAINLAND_PHONE"},
      {"POST", "/api/mobile/v1/account/session/refresh", {{"refreshToken", "rt_forged"}}, false, "UNAUTHORIZED"},
      {"POST", "/api/mobile/v1/account/session/refresh", Json::object(), false, "UNAUTHORIZED"},
      {"PATCH", "/api/mobile/v1/account/profile", {{"displayName", std::string(41, 'x')}}, true, "INVALID_BODY"},
      {"PATCH", "/api/mobile/v1/account/profile", {{"avatarPreset", "../x"}}, true, "INVALID_BODY"},
      {"PATCH", "/api/mobile/v1/account/profile", {{"displayName", "x"}}, false, "UNAUTHORIZED"},
      {"POST", "/api/mobile/v1/account/password/change", {{"currentPassword", kPassword}, {"newPassword", "short"}}, true, "WEAK_PASSWORD"},
      {"POST", "/api/mobile/v1/account/password/change", {{"newPassword", "long enough password"}}, true, "MISSING_PASSWORD"},
      {"POST", "/api/mobile/v1/me/close-challenge", {{"kind", "fax"}}, true, "INVALID_BODY"},
      {"DELETE", "/api/mobile/v1/me", Json::object(), true, "MISSING_PASSWORD"},
      {"DELETE", "/api/mobile/v1/me", {{"currentPassword", "wrong password!"}}, true, "CURRENT_PASSWORD_INVALID"},
      {"POST", "/api/mobile/v1/account/login", "[1,2]"_json, false, "INVALID_BODY"},
  };
  // On failure, the message prints the request and the raw answer body.
  for (const auto& c : cases) {
    HttpAnswer a = s.send(c.method, c.path, c.body, c.with_token ? token : "");
    EXPECT_EQ(a.code(), c.code) << c.method << " " << c.path << " " << c.body.dump() << " -> " << a.body;
  }
  RequestOptions garbage;
  garbage.method = "POST";
  // Truncated JSON must be refused as INVALID_BODY.
  garbage.body = "{\"identifier\": ";
  EXPECT_EQ(s.request("/api/mobile/v1/account/login", garbage).code(), "INVALID_BODY");
  // A body whose bytes are not valid UTF-8 is also INVALID_BODY.
  garbage.body = std::string("{\"identifier\":\"a\xff\"}");
  EXPECT_EQ(s.request("/api/mobile/v1/account/login", garbage).code(), "INVALID_BODY");
  RequestOptions bearer;
  // Only a bearer token is accepted, so another Authorization scheme answers UNAUTHORIZED.
  bearer.headers = {{"Authorization", "Basic abc"}};
  EXPECT_EQ(s.request("/api/mobile/v1/account/sessions", bearer).code(), "UNAUTHORIZED");
  // Still the same account, with its one session.
  EXPECT_EQ(s.get("/api/mobile/v1/account/sessions", token).json()["sessions"].size(), 1u);
}

}  // namespace
}  // namespace studio::devserver
