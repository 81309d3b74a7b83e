// The host of a special URL as the WHATWG URL rules read it: percent-decoded,
// mapped to ASCII by the UTS #46 rules (so "ａｐｉ。wexo。cn" is "api.wexo.cn"
// and soft hyphens or zero-width spaces vanish), checked for forbidden code
// points, and written as dotted decimal when it names an IPv4 address in any
// of the forms a browser accepts ("0x7f.1").
#pragma once

#include "api/result.h"

#include <string>
#include <string_view>

namespace studio::host {

// The ASCII host, or the parser's description of the fault ("invalid
// international domain name", "invalid domain character", "invalid IPv4
// address", "empty host").
Result<std::string> parse_special_host(std::string_view raw);

}  // namespace studio::host
