// Why a JSON text could not be parsed, told by position and kind only. The
// JSON library's own messages end with an excerpt of the text ("last read:
// '\"SECRET-123'"), and the texts the host parses include session payloads
// and keychain secrets, whose failure texts reach the page and the logs.
#pragma once

#include <string>
#include <string_view>

namespace studio::host {

// For example "syntax error while parsing value - invalid string: missing
// closing quote at line 1, column 35". Empty when the text parses.
std::string json_fault(std::string_view text);

}  // namespace studio::host
