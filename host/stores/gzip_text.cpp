/*
 * Compresses a whole string into one gzip member in a single deflate call, sizing the output with
 * deflateBound so that Z_FINISH can complete at once.
 */
#include "stores/gzip_text.h"

#include <zlib.h>

#include <limits>

namespace studio::host {

Result<std::string> gzip_text(std::string_view text, int level) {
  // avail_in is a uInt, so a larger input could not be handed over in one call.
  if (text.size() > std::numeric_limits<uInt>::max()) return Error{"document too large to compress"};
  z_stream z{};
  // 15 window bits + 16: a gzip header and trailer instead of zlib's.
  if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return Error{"could not start compressing"};
  }
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  // The stream is ended before rc is checked, so zlib's state is freed on both paths.
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return Error{"could not compress the document"};
  return out;
}

}  // namespace studio::host
