// Input rules of the account forms: identifier and phone normalisation, the
// checks made before a request is sent, the device name, the code field, the
// resend countdown and the close-account confirmation.
#pragma once

#include "api/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio {

// {kind: "email" | "phone", value}: a lower-cased e-mail, or a phone as
// "+86" + the eleven mainland digits or "+" and 7 to 15 digits; else none.
std::optional<Json> normalize_identifier(std::string_view text);

// The eleven mainland digits (an optional leading "+86" or "86" removed), or none.
std::optional<std::string> normalize_mainland_phone(std::string_view text);

// The check made before an account request. `operation` is one of
// "signIn", "registerStart", "registerVerify", "forgotStart", "resetPassword",
// "smsStart", "smsVerify", "bindStart", "bindVerify", "changePassword";
// `fields` holds what the form sends (identifier, email, password, code,
// newPassword, phone, currentPassword). Answers {ok: true} with the
// normalised `identifier` or `phone` where the request sends one, or
// {ok: false, status: 400, errorCode, errorMessage}. Unknown operations fail
// as a programming error (nullopt).
std::optional<Json> check_account_input(std::string_view operation, const Json& fields, bool china_family);

// "语帆 Linux", "Zentrova AI Windows", … from the web view's user agent.
std::string device_name_for(std::string_view user_agent, bool china_family);

// The code field keeps ASCII digits only, at most six.
std::string code_field_text(std::string_view typed);

// Seconds until a code may be resent: the time to `resendAvailableAt`
// (ISO text) rounded up when 1 to 180 seconds ahead, else 60.
long long resend_countdown_seconds(const Json& resend_available_at, double now_ms);

// Whether the close-account dialog's confirm button is enabled.
// args: {acknowledged, confirmation, locale, mode: "password" | "code",
//        password, hasChallenge, code}
bool close_account_ready(const Json& args);

// The challenge kind of code mode: "phone" with a bound phone, else "email"
// with a login e-mail, else none.
std::optional<std::string> close_account_challenge_kind(const Json& session);

}  // namespace studio
