// The windowing layer behind a small interface: one web-view window, its menu
// bar, a status item and the event loop. Nothing above this layer names the
// toolkit.
#pragma once

#include "api/result.h"
#include "app/menus.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace studio::host {

// An answer of the embedded asset scheme.
struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};
using AssetHandler = std::function<AssetResponse(std::string_view path)>;

// The bytes of a request body, however the toolkit holds them. A toolkit may
// read them only when first asked, on the thread that asks (the store queue,
// so a large body is never read on the main thread); nullopt when it could not.
class RequestBody {
 public:
  virtual ~RequestBody() = default;
  virtual std::optional<std::string_view> bytes() const = 0;
};

// A request of the page to one of the host's own endpoints on the asset
// scheme: large payloads travel there as raw bodies instead of JSON text.
struct HostRequest {
  std::string method;  // upper case
  std::string path;    // below the scheme's host, e.g. "/__host/vault"
  std::string query;   // raw, without "?"
  std::shared_ptr<const RequestBody> body;  // null for requests without one
};
// `respond` may be called once, from any thread, at any later time.
using Responder = std::function<void(AssetResponse)>;
using HostRequestHandler = std::function<void(HostRequest request, Responder respond)>;

struct WindowConfig {
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  std::string scheme;         // custom URL scheme served by `assets`
  AssetHandler assets;
  // Paths starting with `endpoint_prefix` go to `endpoints` instead of `assets`.
  std::string endpoint_prefix;
  HostRequestHandler endpoints;
  std::string start_url;
  std::string init_script;    // injected at document start of every page
};

struct WindowCallbacks {
  // Return true to let the close proceed, false to keep the window.
  std::function<bool()> on_close_request;
  // One text message posted by the page through the bridge.
  std::function<void(const std::string&)> on_message;
};

class WebWindow {
 public:
  virtual ~WebWindow() = default;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void unminimize() = 0;
  virtual void focus() = 0;
  virtual bool visible() const = 0;
  virtual std::string title() const = 0;
  virtual std::pair<int, int> inner_size() const = 0;
  virtual void evaluate_script(const std::string& script) = 0;
};

struct MenuCallbacks {
  std::function<void(const std::string& id)> on_item;
  std::function<void()> on_quit;  // the standard Quit item
};

// Who the program is and where the web view and the status item may keep
// their files; the platform layer knows nothing of the application itself.
struct DesktopIdentity {
  std::string application_id;  // reverse-DNS identifier (status item, window class)
  std::string product_name;    // About panel
  std::string version;         // About panel
  std::filesystem::path web_data_dir;   // web view storage
  std::filesystem::path web_cache_dir;  // web view caches
  std::filesystem::path runtime_dir;    // files that live as long as the session (the status icon)
  bool developer_extras = false;        // the web inspector
  // Test builds only: the window waits for a WebDriver session to drive it.
  bool automation = false;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual Result<std::unique_ptr<WebWindow>> create_window(const WindowConfig& config,
                                                           WindowCallbacks callbacks) = 0;
  virtual Result<void> install_menu_bar(WebWindow& window, const std::vector<Menu>& menus,
                                        MenuCallbacks callbacks) = 0;
  // The status item shows `icon_symbolic_svg`, a one-colour glyph the panel
  // repaints to match its light or dark theme (`icon_symbolic_png`: the same
  // glyph pre-rendered in GTK's symbolic PNG encoding); `icon_png` is the
  // fallback and the windows' default icon.
  virtual Result<void> create_status_item(const std::vector<MenuItem>& items, std::string_view tooltip,
                                          std::string_view icon_png, std::string_view icon_symbolic_svg,
                                          std::string_view icon_symbolic_png, MenuCallbacks callbacks) = 0;
  // Safe to call from any thread.
  virtual void run_on_main(std::function<void()> task) = 0;
  // Called on the main thread when the session asks the program to end.
  virtual void on_termination_request(std::function<void()> handler) = 0;
  virtual void run_loop() = 0;
  virtual void quit_loop() = 0;
};

// The toolkit implementation; `argc`/`argv` may be adjusted by the toolkit.
// Empty when there is no display.
std::unique_ptr<Desktop> make_desktop(int& argc, char**& argv, DesktopIdentity identity);

}  // namespace studio::host
