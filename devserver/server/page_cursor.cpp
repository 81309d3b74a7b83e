/*
 * Builds and splits "<time>.<id>" cursors; the split is at the first dot, so "1700.a.b" reads back
 * as 1700 and "a.b".
 */
#include "server/page_cursor.h"

#include "server/reply.h"

#include <charconv>

namespace studio::devserver {

std::string page_cursor(long long at, const std::string& id) { return std::to_string(at) + "." + id; }

std::pair<long long, std::string> read_page_cursor(const std::string& cursor) {
  const size_t dot = cursor.find('.');
  long long at = 0;
  // Refuses a missing dot, an empty id or a cursor over 100 characters.
  if (dot == std::string::npos || dot + 1 >= cursor.size() || cursor.size() > 100) {
    throw ApiError("INVALID_BODY", "cursor 无效");
  }
  const auto [end, error] = std::from_chars(cursor.data(), cursor.data() + dot, at);
  // Everything before the dot must be one decimal integer; "x.1" or ".1" fails.
  if (error != std::errc{} || end != cursor.data() + dot) throw ApiError("INVALID_BODY", "cursor 无效");
  return {at, cursor.substr(dot + 1)};
}

}  // namespace studio::devserver
