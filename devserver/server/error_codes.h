// The error codes the backend answers with and their messages. Messages are
// Chinese in every locale, as the client expects; where the client keeps a
// table text for a code, the server's message is that text.
#pragma once

#include <string>
#include <string_view>

namespace studio::devserver {

struct ErrorCode {
  std::string_view code;
  int status;
  std::string_view message;
};

// Looks a code up in the table; unknown codes get the busy text and 400.
const ErrorCode& error_code(std::string_view code);

}  // namespace studio::devserver
