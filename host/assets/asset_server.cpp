/*
 * Serves embedded, Brotli-compressed assets from a table sorted by path. serve normalises the
 * request path and tries three lookups in turn: the exact path, then the path with ".html"
 * appended, then /index.html. It then decompresses the body, or takes one already prefetched, and
 * adds the CSP header to HTML. launch_paths collects the root-relative src/href targets of
 * index.html plus every .wasm entry. prefetch starts decompressing those on a runner the caller
 * supplies. take_prefetched hands each result out once; the map of futures is shared under
 * prefetch_mutex_.
 */
#include "assets/asset_server.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

namespace studio::host {
namespace {

// -1 marks a non-hex character, so the caller leaves that '%' as a literal.
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A dot before the last slash belongs to a directory: "/a.b/c" gives "" and "/x.tar.gz" gives
// "gz".
std::string_view extension(std::string_view path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

}  // namespace

std::string normalize_asset_path(std::string_view request_path) {
  // Strips one trailing slash, but not from "/" itself. For example, "/docs/" becomes "/docs",
  // which can then match "/docs.html".
  if (request_path.size() > 1 && request_path.back() == '/') request_path.remove_suffix(1);
  std::string out;
  out.reserve(request_path.size());
  for (size_t i = 0; i < request_path.size(); ++i) {
    // An escape needs two characters after '%'. For example, "%20" decodes to 2*16+0 = 32, a
    // space; "%zz" or a '%' at the end is copied as is.
    if (request_path[i] == '%' && i + 2 < request_path.size() && hex(request_path[i + 1]) >= 0 &&
        hex(request_path[i + 2]) >= 0) {
      out += static_cast<char>(hex(request_path[i + 1]) * 16 + hex(request_path[i + 2]));
      i += 2;
    } else {
      out += request_path[i];
    }
  }
  // Table keys start with '/', so one is added if missing; an empty request becomes "/".
  if (out.empty() || out.front() != '/') out.insert(out.begin(), '/');
  return out;
}

std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypes{{
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"wasm", "application/wasm"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"webp", "image/webp"},
      {"gif", "image/gif"},
      {"ico", "image/x-icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"txt", "text/plain; charset=utf-8"},
      {"map", "application/json"},
  }};
  // Lowercasing makes the match case-insensitive: "LOGO.PNG" gets image/png. Unknown or missing
  // extensions fall through to application/octet-stream.
  std::string ext(extension(path));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [e, type] : kTypes) {
    if (e == ext) return std::string(type);
  }
  return "application/octet-stream";
}

std::string content_security_policy(std::string_view scheme, std::string_view api_origin,
                                    std::string_view portal_origin) {
  const std::string s(scheme);
  // 'wasm-unsafe-eval' lets the page compile the core's WebAssembly; it does
  // not allow eval. The host's injected scripts are user scripts, which the
  // page policy does not govern, so no hashes or nonces are needed.
  return "default-src 'self' " + s + ": asset: ; "
         "script-src 'self' 'wasm-unsafe-eval'; "
         "style-src 'self' 'unsafe-inline'; "
         "img-src 'self' asset: http://asset.localhost https://asset.localhost data: blob:; "
         "font-src 'self' data:; "
         "connect-src 'self' ipc: http://ipc.localhost " + std::string(api_origin) + " " +
         std::string(portal_origin) + "; "
         "object-src 'none'; "
         "base-uri 'self'; "
         "frame-ancestors 'none'";
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
  // The buffer is sized to the recorded original size. `decoded` passes that capacity in and gets
  // the written length back. An error or a length mismatch yields nullopt, which serve turns into
  // a 500.
  std::string out(asset.original_size, '\0');
  size_t decoded = asset.original_size;
  auto result = BrotliDecoderDecompress(asset.compressed.size(),
                                        reinterpret_cast<const uint8_t*>(asset.compressed.data()),
                                        &decoded, reinterpret_cast<uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.original_size) return std::nullopt;
  return out;
}

AssetServer::AssetServer(std::span<const EmbeddedAsset> table, std::string csp)
    : table_(table), csp_(std::move(csp)) {}

const EmbeddedAsset* AssetServer::find(std::string_view path) const {
  // lower_bound requires table_ to be sorted ascending by path.
  auto it = std::lower_bound(table_.begin(), table_.end(), path,
                             [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
  return (it != table_.end() && it->path == path) ? &*it : nullptr;
}

AssetResponse AssetServer::serve(std::string_view request_path) const {
  const std::string path = normalize_asset_path(request_path);
  const EmbeddedAsset* asset = find(path);
  // served_path follows whichever entry matched, so the content type and the prefetch key come
  // from it. For example, "/settings" answered from "/settings.html" is sent as text/html, and an
  // unknown path gets /index.html with status 200.
  std::string served_path = path;
  if (asset == nullptr) {
    served_path = path + ".html";
    asset = find(served_path);
  }
  if (asset == nullptr) {
    served_path = "/index.html";
    asset = find(served_path);
  }
  if (asset == nullptr) return AssetResponse{404, "text/plain; charset=utf-8", "Not found", {}};
  // A prefetched body is consumed once; a later request for the same path decompresses again.
  auto body = take_prefetched(served_path);
  if (!body) body = decompress_asset(*asset);
  if (!body) return AssetResponse{500, "text/plain; charset=utf-8", "Corrupt asset", {}};
  AssetResponse response{200, content_type_for(served_path), std::move(*body), {}};
  // Only HTML responses carry the Content-Security-Policy header.
  if (response.content_type.rfind("text/html", 0) == 0) {
    response.headers.emplace_back("Content-Security-Policy", csp_);
  }
  return response;
}

std::vector<std::string> AssetServer::launch_paths() const {
  std::vector<std::string> paths;
  auto keep = [&](std::string_view path) {
    if (find(path) != nullptr && std::find(paths.begin(), paths.end(), path) == paths.end()) {
      paths.emplace_back(path);
    }
  };
  if (const EmbeddedAsset* index = find("/index.html")) {
    // If decompression fails, the text is empty and no paths come from index.html.
    const std::string html = decompress_asset(*index).value_or("");
    for (std::string_view attribute : {" src=\"", " href=\""}) {
      // This is a text scan, not an HTML parse. It finds only double-quoted attributes preceded by
      // a space. Values starting with '/' are kept, except "//" ones, which name another host.
      // keep drops paths not in the table, and duplicates.
      for (size_t at = html.find(attribute); at != std::string::npos; at = html.find(attribute, at + 1)) {
        const size_t start = at + attribute.size();
        const size_t end = html.find('"', start);
        if (end == std::string::npos) break;
        const std::string_view value = std::string_view(html).substr(start, end - start);
        if (value.starts_with('/') && !value.starts_with("//")) keep(value);
      }
    }
  }
  // Every .wasm entry is added whether or not index.html names it.
  for (const EmbeddedAsset& asset : table_) {
    if (asset.path.ends_with(".wasm")) keep(asset.path);
  }
  return paths;
}

void AssetServer::prefetch(const std::vector<std::string>& paths,
                           const std::function<void(std::function<void()>)>& run) const {
  for (const std::string& path : paths) {
    const EmbeddedAsset* asset = find(path);
    if (asset == nullptr) continue;
    // The packaged_task is held in a shared_ptr because std::function needs a copyable callable,
    // and a packaged_task cannot be copied.
    auto task = std::make_shared<std::packaged_task<std::optional<std::string>()>>(
        [asset] { return decompress_asset(*asset); });
    {
      std::lock_guard lock(prefetch_mutex_);
      // A path already prefetched is skipped; the new task is then destroyed without running.
      if (prefetched_.contains(path)) continue;
      prefetched_.emplace(path, task->get_future());
    }
    // The future is registered before the task is posted, so a serve racing the worker still finds
    // it and waits on it.
    run([task] { (*task)(); });
  }
}

std::optional<std::string> AssetServer::take_prefetched(const std::string& path) const {
  std::future<std::optional<std::string>> body;
  {
    std::lock_guard lock(prefetch_mutex_);
    auto it = prefetched_.find(path);
    if (it == prefetched_.end()) return std::nullopt;
    body = std::move(it->second);
    prefetched_.erase(it);
  }
  try {
    // get blocks until the worker has finished decompressing. If the task was destroyed unrun, the
    // broken promise throws future_error.
    return body.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // the task was dropped unrun: decompress here
  }
}

}  // namespace studio::host
