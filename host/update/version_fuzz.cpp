// libFuzzer: version parsing and comparison on arbitrary texts; the ordering
// must be reflexive and antisymmetric and never crash.
#include "update/version.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto split = text.find('\n');
  const std::string_view a = text.substr(0, split);
  const std::string_view b = split == std::string_view::npos ? std::string_view("1.2.1") : text.substr(split + 1);
  using studio::host::compare_versions;
  if (compare_versions(a, a) != 0) std::abort();
  const auto ab = compare_versions(a, b), ba = compare_versions(b, a);
  if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0)) std::abort();
  return 0;
}
