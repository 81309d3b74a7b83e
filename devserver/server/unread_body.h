// Request bodies the HTTP library leaves unread: it reads the body of a POST,
// PUT or PATCH, and of a DELETE only when it has a Content-Length. Any other
// body (a chunked DELETE, a GET with a body) would otherwise be lost and its
// bytes taken for the next request on the connection. These readers take
// such a body off the connection byte-exactly, under the same size cap as
// the library's: an oversized body is read to its end and dropped, so the
// connection stays in step.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace studio::devserver {

// Reads up to `n` bytes into `buffer`; returns how many (> 0), or 0 / a
// negative number at the end of the stream, a timeout or an error.
using ByteSource = std::function<long(char* buffer, size_t n)>;

enum class BodyStatus {
  Complete,  // `text` holds the body
  TooLarge,  // the body was read to its end and dropped
  Broken,    // bad framing or the stream ended: the connection is out of step
};

struct UnreadBody {
  BodyStatus status = BodyStatus::Complete;
  std::string text;
};

// A body in chunked transfer coding, up to and including its trailer.
UnreadBody read_chunked_body(const ByteSource& source, size_t max_bytes);
// A body of `length` bytes.
UnreadBody read_sized_body(const ByteSource& source, unsigned long long length, size_t max_bytes);

}  // namespace studio::devserver
