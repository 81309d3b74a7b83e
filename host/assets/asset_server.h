// Serving the embedded UI: path normalisation, single-page fallback, content
// types and the content security policy on HTML documents.
#pragma once

#include "assets/asset_table.h"
#include "platform/desktop.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace studio::host {

// Strips one trailing "/" and percent-decodes.
std::string normalize_asset_path(std::string_view request_path);

std::string content_type_for(std::string_view path);

// The policy of the UI pages; `api_origin` and `portal_origin` are the
// edition's backend and portal origins.
std::string content_security_policy(std::string_view scheme, std::string_view api_origin,
                                    std::string_view portal_origin);

class AssetServer {
 public:
  AssetServer(std::span<const EmbeddedAsset> table, std::string csp);

  // Exact path, then path + ".html", then "/index.html"; 404 only when the
  // table has no index.html either.
  AssetResponse serve(std::string_view request_path) const;

 private:
  const EmbeddedAsset* find(std::string_view path) const;
  std::span<const EmbeddedAsset> table_;
  std::string csp_;
};

// Brotli decompression of one entry; absent when the stream is corrupt.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace studio::host
