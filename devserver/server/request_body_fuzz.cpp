// Fuzzes what a client controls before a handler runs: the request body
// (chunked framing, size cap, JSON and nesting limits, typed field reads)
// and the request path and query. Nothing may crash; every refusal must be
// an ApiError.
#include "server/reply.h"
#include "server/request_body.h"
#include "server/routes.h"
#include "server/unread_body.h"

#include <algorithm>
#include <cstring>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace studio::devserver;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)split_path(text);
  (void)parse_query(text);
  size_t at = 0;
  const ByteSource source = [&](char* buffer, size_t n) -> long {
    const size_t take = std::min(n, text.size() - at);
    std::memcpy(buffer, text.data() + at, take);
    at += take;
    return static_cast<long>(take);
  };
  const UnreadBody chunked = read_chunked_body(source, 256);
  if (chunked.text.size() > 256 || at > text.size()) __builtin_trap();
  try {
    const studio::Json body = decode_json_body(text, 4096);
    Fields f(body);
    for (const auto& [key, value] : body.items()) {
      try { (void)f.text(key, 50); } catch (const ApiError&) {}
      try { (void)f.optional_integer(key, -100, 100); } catch (const ApiError&) {}
      try { (void)f.optional_number(key, 0, 1); } catch (const ApiError&) {}
      try { (void)f.optional_boolean(key); } catch (const ApiError&) {}
      try { (void)f.text_list(key, 5, 10); } catch (const ApiError&) {}
      try { (void)f.optional_object(key); } catch (const ApiError&) {}
      (void)first_code_points(value.is_string() ? value.get<std::string>() : key, 3);
    }
    (void)dump_json(body);
  } catch (const ApiError& e) {
    if (e.code() != "INVALID_BODY" && e.code() != "PAYLOAD_TOO_LARGE") __builtin_trap();
  }
  return 0;
}
