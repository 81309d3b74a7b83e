// Gzip of a large answer for the page, which inflates it with the web
// engine's own DecompressionStream: a body crosses the custom scheme in small
// pieces, so fewer bytes mean far fewer trips through the main loop.
#pragma once

#include "api/result.h"

#include <string>
#include <string_view>

namespace studio::host {

// The gzip member of `text` at zlib level `level` (1 = fastest).
Result<std::string> gzip_text(std::string_view text, int level = 1);

}  // namespace studio::host
