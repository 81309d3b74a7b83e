// libFuzzer: the prefix drain and lossy decoding on arbitrary bytes split
// into arbitrary frames. Pieces must be non-empty valid UTF-8 and, with the
// final flush, add up to the lossy decoding of the whole input.
#include "net/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the frame length.
  const std::size_t frame = 1 + data[0] % 7;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string pending, delivered;
  for (std::size_t i = 0; i < input.size(); i += frame) {
    pending += input.substr(i, frame);
    while (auto piece = studio::host::drain_utf8_prefix(pending)) {
      if (piece->empty()) std::abort();
      const auto check = studio::host::check_utf8(*piece);
      if (check.valid_up_to != piece->size()) std::abort();
      delivered += *piece;
    }
    if (pending.size() > 3) std::abort();  // only an incomplete character waits
  }
  delivered += studio::host::utf8_lossy(pending);
  if (delivered != studio::host::utf8_lossy(input)) std::abort();
  return 0;
}
