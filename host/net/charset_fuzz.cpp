// libFuzzer: response bodies in any declared charset decode to valid UTF-8.
#include "net/charset.h"
#include "net/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // First line: the content type; the rest: the body.
  const auto split = text.find('\n');
  const std::string_view content_type = text.substr(0, split);
  const std::string_view body = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
  const std::string decoded = studio::host::decode_body_text(body, content_type);
  if (studio::host::check_utf8(decoded).valid_up_to != decoded.size()) std::abort();
  return 0;
}
