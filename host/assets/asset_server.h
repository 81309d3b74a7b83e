// Serving the embedded UI: path normalisation, single-page fallback, content
// types and the content security policy on HTML documents; the files of the
// launch decompressed ahead on workers.
#pragma once

#include "assets/asset_table.h"
#include "platform/desktop.h"

#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

  // What the first page load asks for besides index.html: the files it links
  // to (scripts, style sheets, module preloads) and the WebAssembly modules
  // its script fetches; only paths the table has, each once.
  std::vector<std::string> launch_paths() const;

  // Decompresses `paths` ahead of their first request, each in a task handed
  // to `run` (a worker). That request takes the body, waiting for the task if
  // it is still running, instead of decompressing it on the serving thread;
  // later requests decompress as usual. Paths the table lacks are skipped.
  void prefetch(const std::vector<std::string>& paths,
                const std::function<void(std::function<void()>)>& run) const;

 private:
  const EmbeddedAsset* find(std::string_view path) const;
  std::optional<std::string> take_prefetched(const std::string& path) const;
  std::span<const EmbeddedAsset> table_;
  std::string csp_;
  mutable std::mutex prefetch_mutex_;
  mutable std::map<std::string, std::future<std::optional<std::string>>, std::less<>> prefetched_;
};

// Brotli decompression of one entry; absent when the stream is corrupt.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace studio::host
