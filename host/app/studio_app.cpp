#include "app/studio_app.h"

#include "app/app_identity.h"
#include "app/bridge_script.h"
#include "app/exit_flag.h"
#include "app/host_commands.h"
#include "app/menus.h"
#include "app/page_message.h"
#include "app/self_check.h"
#include "assets/asset_server.h"
#include "net/allow_list.h"
#include "net/api_proxy.h"
#include "stores/vault_endpoint.h"
#include "client/edition_endpoints.h"

#include <iostream>
#include <thread>

namespace studio::host {

extern const std::string_view tray_icon_png;
extern const std::string_view tray_icon_symbolic_svg;
extern const std::string_view tray_icon_symbolic_png;

namespace {

std::string js_literal(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const AssetServer& asset_server() {
  static const AssetServer server(
      embedded_assets(),
      content_security_policy(identity::kAssetScheme, editions::kChinaApiBaseUrl,
                              editions::kChinaWebPortalUrl));
  return server;
}

}  // namespace

StudioApp::StudioApp(Desktop& desktop)
    : desktop_(desktop), stores_(system_store_context()), pool_(std::max(4u, std::thread::hardware_concurrency())) {
  HostServices services;
  services.events = this;
  services.stores = stores_;
  services.restart = [this] {
    relaunch_ = true;
    desktop_.run_on_main([this] { quit(); });
    return true;
  };
  services.quit_ready = [this] {
    {
      std::lock_guard lock(quit_mutex_);
      page_saved_ = true;
    }
    quit_cv_.notify_all();
  };
  register_host_commands(registry_, services);
  if (auto report = self_test_report_path()) {
    register_self_test(registry_, *report, [this] { return window_.get(); }, started_);
    if (self_test_vault_sizes()) {
      probe_ = std::make_unique<MainThreadProbe>(desktop_);
      register_vault_round_trip(registry_, *report + ".vault.json", *probe_);
    }
  }
}

StudioApp::~StudioApp() = default;

int StudioApp::run() {
  WindowConfig config;
  config.title = std::string(identity::kProductName);
  config.width = identity::kInitialWidth;
  config.height = identity::kInitialHeight;
  config.min_width = identity::kMinWidth;
  config.min_height = identity::kMinHeight;
  config.scheme = std::string(identity::kAssetScheme);
  config.assets = [](std::string_view path) { return asset_server().serve(path); };
  config.endpoint_prefix = "/__host/";
  config.endpoints = [this](HostRequest request, Responder respond) {
    on_endpoint_request(std::move(request), std::move(respond));
  };
  config.start_url = std::string(identity::kStartUrl);
  config.init_script = kBridgeScript;
  if (self_test_report_path()) config.init_script += kSelfTestScript;
  if (auto sizes = self_test_vault_sizes(); sizes && probe_) config.init_script += vault_round_trip_script(*sizes);

  WindowCallbacks callbacks;
  callbacks.on_close_request = [] { return app_exit_requested(); };
  callbacks.on_message = [this](const std::string& text) { on_page_message(text); };

  // The launch's files are decompressed on workers while the window and the
  // web engine start, instead of on the main thread as the page asks for each.
  asset_server().prefetch(asset_server().launch_paths(),
                          [this](std::function<void()> task) { pool_.post(std::move(task)); });
  auto window = desktop_.create_window(config, std::move(callbacks));
  if (!window) {
    std::cerr << "Failed to setup app: " << window.error().message << std::endl;
    return 1;
  }
  window_ = std::move(*window);
  if (auto set_up = setup(); !set_up) {
    std::cerr << "Failed to setup app: " << set_up.error().message << std::endl;
    return 1;
  }
  // Termination requests from the session count as Quit.
  desktop_.on_termination_request([this] { quit(); });
  // The page's first request (the backend probe) comes once its script has
  // booted; the HTTP stack loads meanwhile on a worker, not in its way.
  pool_.post([] { (void)shared_api_client(app_flavour()); });
  desktop_.run_loop();
  return 0;
}

Result<void> StudioApp::setup() {
  const bool chinese = menus_use_chinese(identity::kProductName, identity::kBundleIdentifier);
  MenuCallbacks app_menu;
  app_menu.on_item = [this](const std::string& id) {
    if (auto action = application_menu_action(id)) {
      focus_main_window();
      if (!action->event.empty()) emit(action->event, action->payload);
    }
  };
  app_menu.on_quit = [this] { quit(); };
  if (auto installed =
          desktop_.install_menu_bar(*window_, application_menu_bar(chinese, identity::kProductName), app_menu);
      !installed) {
    return installed;
  }
  MenuCallbacks tray;
  tray.on_item = [this](const std::string& id) {
    if (auto action = tray_menu_action(id)) {
      focus_main_window();
      if (!action->event.empty()) emit(action->event, action->payload);
    }
  };
  tray.on_quit = [this] { quit(); };
  return desktop_.create_status_item(tray_menu(chinese, "Ctrl+"), identity::kProductName,
                                     tray_icon_png, tray_icon_symbolic_svg, tray_icon_symbolic_png, tray);
}

void StudioApp::focus_main_window() {
  if (!window_) return;
  window_->unminimize();
  window_->show();
  window_->focus();
}

// The page saves its vault 350 ms after the last change, so quitting at once
// would lose a change made just before. Every quit route (menu, tray, session,
// restart) first tells the page, which writes what is pending and answers
// app_quit_ready; the loop ends then, or after kQuitSaveWait without answer.
void StudioApp::quit() {
  request_app_exit();
  if (!window_) {
    desktop_.quit_loop();
    return;
  }
  if (quitting_) return;  // already waiting for the page
  quitting_ = true;
  emit("app-will-quit", Json::object());
  pool_.post([this] {
    constexpr auto kQuitSaveWait = std::chrono::milliseconds(2000);
    {
      std::unique_lock lock(quit_mutex_);
      quit_cv_.wait_for(lock, kQuitSaveWait, [this] { return page_saved_; });
    }
    desktop_.run_on_main([this] { desktop_.quit_loop(); });
  });
}

void StudioApp::emit(const std::string& event, const Json& payload) {
  if (!is_valid_event_name(event)) return;  // swallowed, as a failed send
  std::string script = "window.__STUDIO_HOST__&&window.__STUDIO_HOST__.__emit(" + js_literal(event) +
                       "," + js_literal(payload) + ")";
  desktop_.run_on_main([this, script] {
    if (window_) window_->evaluate_script(script);
  });
}

void StudioApp::run_on_worker(std::function<void()> task) { pool_.post(std::move(task)); }
void StudioApp::run_in_order(std::function<void()> task) { store_queue_.post(std::move(task)); }

// Large payloads: the vault document as a raw body (see vault_endpoint.h),
// handled in the same order as the vault commands.
void StudioApp::on_endpoint_request(HostRequest request, Responder respond) {
  if (request.path != kVaultEndpointPath) {
    AssetResponse missing;
    missing.status = 404;
    missing.content_type = "text/plain; charset=utf-8";
    respond(std::move(missing));
    return;
  }
  store_queue_.post([stores = stores_, request = std::move(request), respond = std::move(respond)] {
    respond(handle_vault_request(*stores, request));
  });
}
void StudioApp::run_on_main(std::function<void()> task) { desktop_.run_on_main(std::move(task)); }

void StudioApp::on_page_message(const std::string& text) {
  std::optional<PageMessage> message = decode_page_message(text);
  if (!message) return;  // nothing to answer: not a call of the bridge script
  const long long id = message->id;
  registry_.dispatch(message->command, std::move(message->args), *this,
                     [this, id](const CommandResult& r) { settle(id, r); });
}

void StudioApp::settle(long long id, const CommandResult& result) {
  if (!window_) return;
  const Json payload = result.ok() ? result.value() : Json(result.message());
  window_->evaluate_script("window.__STUDIO_HOST__.__settle(" + std::to_string(id) + "," +
                           (result.ok() ? "true" : "false") + "," + js_literal(payload) + ")");
}

}  // namespace studio::host
