// The backend's error vocabulary: codes to the messages learners see, and
// the decoding of an error answer's body.
#pragma once

#include "api/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio {

// The user-facing message for an error code. For the codes whose server
// message wins (WEAK_PASSWORD, INVALID_PASSWORD, INVALID_BODY) the table text
// is the fallback; unknown codes give the server message, else the default
// busy text. The texts are Chinese in every locale.
std::string error_message_for(std::string_view code, std::string_view server_message);

// The message of a code when none is given: the default busy text.
std::string_view default_error_message();

// {errorCode, errorMessage} of a non-2xx answer: the code is the body's
// `error` text, else the error object's `code`, else the body's `code`, else
// "HTTP_" + status; the server message is the error object's `message`,
// else the body's.
Json decode_api_error(long long status, std::string_view body);

// The network error of a transport failure: "无法连接服务器 (…)" with the
// thrown message, or the generic network text without one.
std::string network_error_message(std::string_view thrown_message);

}  // namespace studio
