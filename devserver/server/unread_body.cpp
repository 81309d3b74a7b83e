#include "server/unread_body.h"

#include <algorithm>
#include <optional>

namespace studio::devserver {
namespace {

constexpr size_t kMaxLineBytes = 4096;  // a chunk-size line or a trailer field
// How much of an oversized body is drained before the connection is given up.
constexpr unsigned long long kMaxDrainFactor = 64;

class Reader {
 public:
  explicit Reader(const ByteSource& source) : source_(source) {}

  // One CRLF-terminated line without its CRLF; nullopt when too long or cut.
  std::optional<std::string> line() {
    std::string out;
    char c = 0;
    while (out.size() <= kMaxLineBytes) {
      if (source_(&c, 1) != 1) return std::nullopt;
      if (c == '\n') {
        if (out.empty() || out.back() != '\r') return std::nullopt;
        out.pop_back();
        return out;
      }
      out.push_back(c);
    }
    return std::nullopt;
  }

  // Exactly `n` bytes, appended to `into` unless it is null.
  bool bytes(unsigned long long n, std::string* into) {
    char buffer[16384];
    while (n > 0) {
      const size_t want = static_cast<size_t>(std::min<unsigned long long>(n, sizeof buffer));
      const long got = source_(buffer, want);
      if (got <= 0) return false;
      if (into != nullptr) into->append(buffer, static_cast<size_t>(got));
      n -= static_cast<unsigned long long>(got);
    }
    return true;
  }

 private:
  const ByteSource& source_;
};

// The chunk-size of a chunk line ("1a;name=value" gives 26).
std::optional<unsigned long long> chunk_size(const std::string& line) {
  const size_t end = std::min(line.find(';'), line.size());
  size_t digits = end;
  while (digits > 0 && (line[digits - 1] == ' ' || line[digits - 1] == '\t')) --digits;
  if (digits == 0 || digits > 15) return std::nullopt;
  unsigned long long size = 0;
  for (size_t i = 0; i < digits; ++i) {
    const char c = line[i];
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) return std::nullopt;
    size = size * 16 + static_cast<unsigned long long>(v);
  }
  return size;
}

}  // namespace

UnreadBody read_chunked_body(const ByteSource& source, size_t max_bytes) {
  Reader in(source);
  UnreadBody out;
  unsigned long long total = 0;
  const unsigned long long drain_limit = static_cast<unsigned long long>(max_bytes) * kMaxDrainFactor;
  for (;;) {
    const auto line = in.line();
    const auto size = line ? chunk_size(*line) : std::nullopt;
    if (!size) return {BodyStatus::Broken, {}};
    if (*size == 0) break;
    total += *size;
    if (total > drain_limit) return {BodyStatus::Broken, {}};
    if (total > max_bytes && out.status == BodyStatus::Complete) {
      out.status = BodyStatus::TooLarge;
      out.text.clear();
      out.text.shrink_to_fit();
    }
    if (!in.bytes(*size, out.status == BodyStatus::Complete ? &out.text : nullptr)) return {BodyStatus::Broken, {}};
    const auto end_of_chunk = in.line();
    if (!end_of_chunk || !end_of_chunk->empty()) return {BodyStatus::Broken, {}};
  }
  // The trailer: header fields up to an empty line; nothing in it is used.
  for (int fields = 0;; ++fields) {
    const auto line = in.line();
    if (!line || fields > 100) return {BodyStatus::Broken, {}};
    if (line->empty()) break;
  }
  return out;
}

UnreadBody read_sized_body(const ByteSource& source, unsigned long long length, size_t max_bytes) {
  Reader in(source);
  if (length > max_bytes) {
    if (length > static_cast<unsigned long long>(max_bytes) * kMaxDrainFactor || !in.bytes(length, nullptr)) {
      return {BodyStatus::Broken, {}};
    }
    return {BodyStatus::TooLarge, {}};
  }
  UnreadBody out;
  if (!in.bytes(length, &out.text)) return {BodyStatus::Broken, {}};
  return out;
}

}  // namespace studio::devserver
