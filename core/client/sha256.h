// SHA-256 (FIPS 180-4), for the content hash the coach checks an attached
// draft against.
#pragma once

#include <string>
#include <string_view>

namespace studio {

// Lower-case hexadecimal digest of the bytes of `data`.
std::string sha256_hex(std::string_view data);

}  // namespace studio
