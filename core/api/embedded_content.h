// Built-in content compiled into the core: the track bundles
// (content/tracks/*.json), the camp catalogues (content/camps/*.json), the
// copy table and the role choices (content/copy/*.json) and the growth copy
// (content/growth/*.json). The WebAssembly core cannot read files, so the
// build embeds their text
// (core/api/embed_content.cmake); a file that was absent at build time is
// simply not there.
#pragma once

#include <optional>
#include <string_view>

namespace studio {

// The text of one embedded file by its path under content/, e.g.
// "tracks/communication.json".
std::optional<std::string_view> embedded_content(std::string_view path);

}  // namespace studio
