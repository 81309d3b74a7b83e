// The UI layer compiled into the host: absolute path → Brotli-compressed bytes.
// The table itself is generated at build time (asset_table_gen).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace studio::host {

struct EmbeddedAsset {
  std::string_view path;        // "/index.html", "/assets/index-3f2a.js", …
  std::string_view compressed;  // Brotli stream
  std::size_t original_size;
};

// Sorted by path.
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace studio::host
