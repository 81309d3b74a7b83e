// libFuzzer: minisign signature and key texts from outside (the manifest, the
// build configuration) are parsed without crashing; a parsed signature is
// checked against a fixed key.
#include "update/minisign.h"

#include <cstdint>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace studio::host::minisign;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)parse_public_key(text);
  auto sig = parse_signature(text);
  if (sig) {
    PublicKey key{};
    key.key_id = sig->key_id;
    (void)verify(key, *sig, text);
  }
  return 0;
}
