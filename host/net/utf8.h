// UTF-8 helpers of the network gateway: validation, lossy decoding with
// U+FFFD, and the prefix drain that turns streamed bytes into whole text
// pieces.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace studio::host {

// Outcome of validating bytes as UTF-8: `valid_up_to` bytes are valid; when
// the rest is not empty, `error_len` is the length of the malformed sequence
// at that point (maximal subpart), or 0 when the bytes there are only the
// start of a character that more input could complete.
struct Utf8Check {
  std::size_t valid_up_to = 0;
  std::size_t error_len = 0;
};

Utf8Check check_utf8(std::string_view bytes);

// Decodes UTF-8, each malformed sequence (or incomplete tail) becoming U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Removes and returns the next deliverable piece of `pending`:
// the whole buffer when valid, else its longest valid prefix, else one U+FFFD
// for a malformed leading sequence; nothing when empty or when it only holds
// the beginning of a character.
std::optional<std::string> drain_utf8_prefix(std::string& pending);

inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

}  // namespace studio::host
