// Decoding of the page's bridge messages: `{"id": n, "command": "…",
// "args": {…}}` as one JSON text. The page is outside input: the decoder
// never recurses per nesting level, and arrays or objects nested deeper than
// any command argument can be are kept only as empty containers of their
// kind, so argument decoding still reports them with the registry's own
// wrong-type text while nothing deep is ever built, copied or written.
#pragma once

#include "app/command_registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio::host {

// Containers built: the message, `args` and one argument (a text map). A
// container inside an argument is kept empty.
inline constexpr int kMaxMessageDepth = 3;

struct PageMessage {
  long long id = 0;
  std::string command;  // empty when missing or not a text
  Json args;            // an empty object when missing
};

// Absent when the text is not JSON or has no integer `id` to answer.
std::optional<PageMessage> decode_page_message(std::string_view text);

}  // namespace studio::host
