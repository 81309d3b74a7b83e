// libFuzzer target: the coach's event stream parser on arbitrary bytes. The
// first byte picks where the body is cut into pieces; whatever the cut, the
// outcome must equal that of the whole body fed at once.
#include "client/coach_stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 17;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < body.size(); at += step) pieces.push_back(body.substr(at, step));
  const studio::Json whole = studio::parse_coach_stream({body});
  const studio::Json cut = studio::parse_coach_stream(pieces);
  if (whole != cut) __builtin_trap();
  return 0;
}
