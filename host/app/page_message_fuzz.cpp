// libFuzzer: the bridge's decoding of page messages and of their arguments
// on arbitrary texts. Whatever the page sends, nothing nests deeper than a
// command argument can, and decoding answers with a value or a failure text.
#include "app/command_registry.h"
#include "app/page_message.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace studio::host;

int depth_of(const Json& value) {
  int deepest = 0;
  if (value.is_structured()) {
    for (const auto& child : value) deepest = std::max(deepest, depth_of(child));
    return deepest + 1;
  }
  return 0;
}

const CommandSpec& request_spec() {
  static const CommandSpec spec{"zv_api_request",
                                {{"method", ArgType::Text, true},
                                 {"url", ArgType::Text, true},
                                 {"headers", ArgType::TextMap, true},
                                 {"body", ArgType::Text, false},
                                 {"timeoutMs", ArgType::UInt64, false}},
                                RunsOn::Worker,
                                [](const Args&) { return CommandResult::success(); }};
  return spec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto message = decode_page_message(text);
  if (!message) return 0;
  // `args` and one argument below it: the message itself was the third level.
  if (depth_of(message->args) > kMaxMessageDepth - 1) std::abort();
  auto decoded = decode_args(request_spec(), message->args);
  if (!decoded && decoded.error().message.empty()) std::abort();
  (void)message->args.dump(-1, ' ', false, Json::error_handler_t::replace);
  return 0;
}
