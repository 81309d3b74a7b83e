// Keyset paging: a page's cursor is "<time>.<id>" of its last item, where the
// next page starts (time descending, id breaking ties).
#pragma once

#include <string>
#include <utility>

namespace studio::devserver {

std::string page_cursor(long long at, const std::string& id);

// The time and id of a cursor; a malformed one is INVALID_BODY.
std::pair<long long, std::string> read_page_cursor(const std::string& cursor);

}  // namespace studio::devserver
