#include "net/utf8.h"

namespace studio::host {

namespace {

// Length of a malformed or incomplete sequence starting at `i`, following the
// "maximal subpart" rule: a lead byte plus as many continuation bytes as are
// still valid for it. Returns {len, complete_possible}.
struct Step {
  std::size_t len;     // bytes consumed when valid, or the maximal subpart length
  bool valid;          // a whole valid character
  bool truncated;      // valid so far but the input ended
};

Step step(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return {1, true, false};
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return {1, false, false};  // stray continuation byte or invalid lead
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return {k, false, true};
    const unsigned char x = b(i + k);
    const unsigned char min = k == 1 ? lo : 0x80;
    const unsigned char max = k == 1 ? hi : 0xBF;
    if (x < min || x > max) return {k, false, false};
  }
  return {need + 1, true, false};
}

}  // namespace

Utf8Check check_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Fast path over ASCII.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    Step st = step(bytes, i);
    if (st.valid) {
      i += st.len;
      continue;
    }
    return {i, st.truncated ? 0 : st.len};
  }
  return {bytes.size(), 0};
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    Utf8Check c = check_utf8(bytes);
    out.append(bytes.substr(0, c.valid_up_to));
    if (c.valid_up_to == bytes.size()) break;
    out.append(kReplacementChar);
    // An incomplete tail is replaced as a whole.
    const std::size_t skip = c.error_len == 0 ? bytes.size() - c.valid_up_to : c.error_len;
    bytes.remove_prefix(c.valid_up_to + skip);
  }
  return out;
}

std::optional<std::string> drain_utf8_prefix(std::string& pending) {
  if (pending.empty()) return std::nullopt;
  Utf8Check c = check_utf8(pending);
  if (c.valid_up_to == pending.size()) {
    std::string out;
    out.swap(pending);
    return out;
  }
  if (c.valid_up_to > 0) {
    std::string out = pending.substr(0, c.valid_up_to);
    pending.erase(0, c.valid_up_to);
    return out;
  }
  if (c.error_len > 0) {
    pending.erase(0, c.error_len);
    return std::string(kReplacementChar);
  }
  return std::nullopt;  // the start of a character; wait for more bytes
}

}  // namespace studio::host
