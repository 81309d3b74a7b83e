// Dispatcher entries of the backend client's rules: error messages, error
// answers, account input checks and sessions. Argument shapes:
//   errorMessageFor        {code, serverMessage?} -> text
//   decodeApiError         {status, body} -> {errorCode, errorMessage}
//   networkErrorMessage    {message?} -> text
//   normalizeIdentifier    {text} -> {kind, value} | null
//   normalizeMainlandPhone {text} -> eleven digits | null
//   checkAccountInput      {operation, fields, editionId?} -> {ok, identifier?, phone?} |
//                          {ok: false, status, errorCode, errorMessage}
//   deviceNameFor          {userAgent, editionId?} -> text
//   codeFieldText          {text} -> digits (at most six)
//   resendCountdown        {resendAvailableAt?, now} -> seconds
//   closeAccountReady      {acknowledged, confirmation, locale, mode, password, hasChallenge, code} -> bool
//   closeAccountChallengeKind {session} -> "phone" | "email" | null
//   sessionRestorePlan     {storedText, now} -> {action, session?}
//   refreshFailureSignsOut {status} -> bool
//   buildAuthSession       {answer, typedIdentifier, editionId?, userAgent} -> {ok, session} | {ok: false, errorCode, errorMessage}
//   applyBindIdentifierAnswer {session, answer} -> session
//   applyProfileAnswer     {session, sent, answer} -> session
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "client/account_rules.h"
#include "client/api_errors.h"
#include "client/edition_profile.h"
#include "client/session_rules.h"

namespace studio {
namespace {

bool china_family(const Json& args) {
  auto id = optional_string(args, "editionId");
  return is_china_family_edition(id ? std::optional<std::string_view>(*id) : std::nullopt);
}

template <typename T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

void register_account_functions(FunctionTable& table) {
  table.add("errorMessageFor", [](const Json& args) -> CoreResult {
    return error_message_for(string_or(args, "code"), string_or(args, "serverMessage"));
  });
  table.add("decodeApiError", [](const Json& args) -> CoreResult {
    return decode_api_error(integer_or(args, "status", 0), string_or(args, "body"));
  });
  table.add("networkErrorMessage", [](const Json& args) -> CoreResult {
    return network_error_message(string_or(args, "message"));
  });

  table.add("normalizeIdentifier", [](const Json& args) -> CoreResult {
    return or_null(normalize_identifier(string_or(args, "text")));
  });
  table.add("normalizeMainlandPhone", [](const Json& args) -> CoreResult {
    return or_null(normalize_mainland_phone(string_or(args, "text")));
  });
  table.add("checkAccountInput", [](const Json& args) -> CoreResult {
    const std::string operation = string_or(args, "operation");
    auto checked = check_account_input(operation, object_or_empty(args, "fields"), china_family(args));
    if (!checked) return Error{"checkAccountInput: unknown operation \"" + operation + "\"."};
    return std::move(*checked);
  });
  table.add("deviceNameFor", [](const Json& args) -> CoreResult {
    return device_name_for(string_or(args, "userAgent"), china_family(args));
  });
  table.add("codeFieldText", [](const Json& args) -> CoreResult { return code_field_text(string_or(args, "text")); });
  table.add("resendCountdown", [](const Json& args) -> CoreResult {
    const Json* at = member(args, "resendAvailableAt");
    return resend_countdown_seconds(at != nullptr ? *at : Json(nullptr), number_or(args, "now", 0));
  });
  table.add("closeAccountReady", [](const Json& args) -> CoreResult { return close_account_ready(args); });
  table.add("closeAccountChallengeKind", [](const Json& args) -> CoreResult {
    return or_null(close_account_challenge_kind(object_or_empty(args, "session")));
  });

  table.add("sessionRestorePlan", [](const Json& args) -> CoreResult {
    return session_restore_plan(string_or(args, "storedText"), number_or(args, "now", 0));
  });
  table.add("refreshFailureSignsOut", [](const Json& args) -> CoreResult {
    return refresh_failure_signs_out(integer_or(args, "status", 0));
  });
  table.add("buildAuthSession", [](const Json& args) -> CoreResult {
    return build_auth_session(object_or_empty(args, "answer"), string_or(args, "typedIdentifier"),
                                             china_family(args), string_or(args, "userAgent"));
  });
  table.add("applyBindIdentifierAnswer", [](const Json& args) -> CoreResult {
    return 
        apply_bind_identifier_answer(object_or_empty(args, "session"), object_or_empty(args, "answer"));
  });
  table.add("applyProfileAnswer", [](const Json& args) -> CoreResult {
    return apply_profile_answer(object_or_empty(args, "session"), object_or_empty(args, "sent"),
                                               object_or_empty(args, "answer"));
  });
}

}  // namespace studio
