// GTK3 + WebKitGTK 4.1 + Ayatana AppIndicator implementation of Desktop.
#include "platform/desktop.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace studio::host {
namespace {

// "CmdOrCtrl+Shift+Z" → "<Control><Shift>z"
std::string gtk_accelerator(const std::string& spec) {
  std::string out;
  std::string rest = spec;
  for (;;) {
    size_t plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    std::string mod = rest.substr(0, plus);
    if (mod == "CmdOrCtrl" || mod == "Ctrl") out += "<Control>";
    else if (mod == "Shift") out += "<Shift>";
    else if (mod == "Alt") out += "<Alt>";
    rest = rest.substr(plus + 1);
  }
  if (rest == ",") rest = "comma";
  else if (rest.size() == 1) rest = std::string(1, static_cast<char>(std::tolower(rest[0])));
  return out + rest;
}

struct MenuContext {
  MenuCallbacks callbacks;
  class GtkWebWindow* window = nullptr;
};

class GtkWebWindow : public WebWindow {
 public:
  GtkWebWindow(const WindowConfig& config, WindowCallbacks callbacks)
      : config_(config), callbacks_(std::move(callbacks)) {}

  ~GtkWebWindow() override {
    if (window_) gtk_widget_destroy(window_);
  }

  bool create(std::string& error) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!window_) {
      error = "could not create the main window";
      return false;
    }
    gtk_window_set_title(GTK_WINDOW(window_), config_.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), config_.width, config_.height);
    GdkGeometry hints{};
    hints.min_width = config_.min_width;
    hints.min_height = config_.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);

    box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box_);

    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_dir("webview").c_str(), "base-cache-directory",
        cache_dir().c_str(), nullptr);
    context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, config_.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config_.scheme.c_str());
    webkit_web_context_register_uri_scheme(context_, config_.scheme.c_str(), &GtkWebWindow::on_scheme,
                                           this, nullptr);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserScript* script = webkit_user_script_new(
        config_.init_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    g_signal_connect(content, "script-message-received::studio", G_CALLBACK(&GtkWebWindow::on_script_message), this);
    webkit_user_content_manager_register_script_message_handler(content, "studio");

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                         "user-content-manager", content, nullptr));
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    const char* devtools = std::getenv("STUDIO_DEVTOOLS");
    webkit_settings_set_enable_developer_extras(settings, devtools && *devtools == '1');
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkWebWindow::on_decide_policy), this);
    g_signal_connect(view_, "create", G_CALLBACK(&GtkWebWindow::on_create), this);
    gtk_box_pack_end(GTK_BOX(box_), GTK_WIDGET(view_), TRUE, TRUE, 0);

    g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkWebWindow::on_delete), this);
    webkit_web_view_load_uri(view_, config_.start_url.c_str());
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
    return true;
  }

  void show() override { gtk_widget_show(window_); }
  void hide() override { gtk_widget_hide(window_); }
  void unminimize() override { gtk_window_deiconify(GTK_WINDOW(window_)); }
  void focus() override { gtk_window_present(GTK_WINDOW(window_)); }
  bool visible() const override { return gtk_widget_get_visible(window_); }
  std::string title() const override {
    const char* t = gtk_window_get_title(GTK_WINDOW(window_));
    return t ? t : "";
  }
  std::pair<int, int> inner_size() const override {
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    return {w, h};
  }
  void evaluate_script(const std::string& script) override {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  GtkWidget* gtk_window() const { return window_; }
  GtkWidget* box() const { return box_; }
  WebKitWebView* view() const { return view_; }

 private:
  static std::string data_dir(const char* leaf) {
    const char* base = std::getenv("XDG_DATA_HOME");
    std::filesystem::path root = (base && *base) ? base : std::string(g_get_home_dir()) + "/.local/share";
    return (root / "com.mirathen.wexo.desktop" / leaf).string();
  }
  static std::string cache_dir() {
    return (std::filesystem::path(g_get_user_cache_dir()) / "com.mirathen.wexo.desktop").string();
  }

  static bool own_page(WebKitWebView* view, const std::string& scheme) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri && std::string(uri).rfind(scheme + ":", 0) == 0;
  }

  static void on_scheme(WebKitURISchemeRequest* request, gpointer self_ptr) {
    auto* self = static_cast<GtkWebWindow*>(self_ptr);
    const char* path = webkit_uri_scheme_request_get_path(request);
    AssetResponse answer = self->config_.assets(path ? path : "/");
    GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(answer.body.size()));
    webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
    webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer self_ptr) {
    auto* self = static_cast<GtkWebWindow*>(self_ptr);
    // Only our own pages may call the host.
    if (!own_page(self->view_, self->config_.scheme)) return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    char* text = jsc_value_to_string(value);
    std::string message = text ? text : "";
    g_free(text);
    if (self->callbacks_.on_message) self->callbacks_.on_message(message);
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self_ptr) {
    auto* self = static_cast<GtkWebWindow*>(self_ptr);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    // The window only ever shows the embedded UI; links leave through the
    // open-link command.
    if (!uri || std::string(uri).rfind(self->config_.scheme + ":", 0) != 0) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self_ptr) {
    auto* self = static_cast<GtkWebWindow*>(self_ptr);
    if (self->callbacks_.on_close_request && !self->callbacks_.on_close_request()) {
      gtk_widget_hide(self->window_);
      return TRUE;
    }
    return FALSE;
  }

  WindowConfig config_;
  WindowCallbacks callbacks_;
  GtkWidget* window_ = nullptr;
  GtkWidget* box_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

struct ItemBinding {
  MenuContext* context;
  MenuItem item;
};

void run_standard(const ItemBinding& b) {
  GtkWebWindow* w = b.context->window;
  GtkWindow* win = w ? GTK_WINDOW(w->gtk_window()) : nullptr;
  WebKitWebView* view = w ? w->view() : nullptr;
  switch (b.item.standard) {
    case StandardAction::About:
      gtk_show_about_dialog(win, "program-name", b.item.label.c_str(), "version", "1.2.1", nullptr);
      break;
    case StandardAction::Hide:
      if (win) gtk_widget_hide(GTK_WIDGET(win));
      break;
    case StandardAction::ShowAll:
      if (win) gtk_window_present(win);
      break;
    case StandardAction::HideOthers:
      break;  // no equivalent on this desktop
    case StandardAction::Quit:
      if (b.context->callbacks.on_quit) b.context->callbacks.on_quit();
      break;
    case StandardAction::Undo:
      if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO);
      break;
    case StandardAction::Redo:
      if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_REDO);
      break;
    case StandardAction::Cut:
      if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_CUT);
      break;
    case StandardAction::Copy:
      if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_COPY);
      break;
    case StandardAction::Paste:
      if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE);
      break;
    case StandardAction::SelectAll:
      if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_SELECT_ALL);
      break;
    case StandardAction::Minimize:
      if (win) gtk_window_iconify(win);
      break;
    case StandardAction::Maximize:
      if (win) {
        if (gtk_window_is_maximized(win)) gtk_window_unmaximize(win);
        else gtk_window_maximize(win);
      }
      break;
    case StandardAction::FullScreen:
      if (win) {
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(win));
        bool full = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
        if (full) gtk_window_unfullscreen(win);
        else gtk_window_fullscreen(win);
      }
      break;
    case StandardAction::CloseWindow:
      if (win) gtk_window_close(win);
      break;
    case StandardAction::None:
      break;
  }
}

void on_item_activate(GtkMenuItem*, gpointer data) {
  auto* b = static_cast<ItemBinding*>(data);
  if (b->item.standard != StandardAction::None) {
    run_standard(*b);
  } else if (b->context->callbacks.on_item) {
    b->context->callbacks.on_item(b->item.id);
  }
}

GtkWidget* build_menu(const std::vector<MenuItem>& items, MenuContext* context, GtkAccelGroup* accel) {
  GtkWidget* menu = gtk_menu_new();
  if (accel) gtk_menu_set_accel_group(GTK_MENU(menu), accel);
  for (const auto& item : items) {
    GtkWidget* widget = item.separator ? gtk_separator_menu_item_new()
                                       : gtk_menu_item_new_with_label(item.label.c_str());
    if (!item.separator) {
      auto* binding = new ItemBinding{context, item};  // lives as long as the widget
      g_signal_connect_data(widget, "activate", G_CALLBACK(on_item_activate), binding,
                            [](gpointer p, GClosure*) { delete static_cast<ItemBinding*>(p); },
                            GConnectFlags(0));
      if (accel && !item.accelerator.empty()) {
        guint key = 0;
        GdkModifierType mods{};
        gtk_accelerator_parse(gtk_accelerator(item.accelerator).c_str(), &key, &mods);
        if (key != 0) gtk_widget_add_accelerator(widget, "activate", accel, key, mods, GTK_ACCEL_VISIBLE);
      }
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
  }
  gtk_widget_show_all(menu);
  return menu;
}

struct MainTask {
  std::function<void()> fn;
};

class GtkDesktop : public Desktop {
 public:
  std::unique_ptr<WebWindow> create_window(const WindowConfig& config, WindowCallbacks callbacks,
                                           std::string& error) override {
    auto window = std::make_unique<GtkWebWindow>(config, std::move(callbacks));
    if (!window->create(error)) return nullptr;
    main_window_ = window.get();
    return window;
  }

  std::string install_menu_bar(WebWindow& window, const std::vector<Menu>& menus,
                               MenuCallbacks callbacks) override {
    auto& gtk = static_cast<GtkWebWindow&>(window);
    menu_context_ = std::make_unique<MenuContext>(MenuContext{std::move(callbacks), &gtk});
    GtkAccelGroup* accel = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(gtk.gtk_window()), accel);
    GtkWidget* bar = gtk_menu_bar_new();
    if (!bar) return "could not create the menu bar";
    for (const auto& menu : menus) {
      GtkWidget* top = gtk_menu_item_new_with_label(menu.title.c_str());
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), build_menu(menu.items, menu_context_.get(), accel));
      gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    }
    gtk_box_pack_start(GTK_BOX(gtk.box()), bar, FALSE, FALSE, 0);
    gtk_widget_show_all(bar);
    return {};
  }

  std::string create_status_item(const std::vector<MenuItem>& items, std::string_view tooltip,
                                 std::string_view icon_png, MenuCallbacks callbacks) override {
    tray_context_ = std::make_unique<MenuContext>(MenuContext{std::move(callbacks), main_window_});
    GtkWidget* menu = build_menu(items, tray_context_.get(), nullptr);
    std::string icon = tray_icon_path(icon_png);
    if (icon.empty()) {
      // Undecodable icon: the default window icon, else none.
      const char* name = gtk_window_get_default_icon_name();
      icon = name ? name : "";
    }
    AppIndicator* indicator = app_indicator_new("com.mirathen.wexo.desktop", icon.c_str(),
                                                APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    if (!indicator) return "could not create the status item";
    app_indicator_set_title(indicator, std::string(tooltip).c_str());
    if (!icon.empty()) app_indicator_set_icon_full(indicator, icon.c_str(), std::string(tooltip).c_str());
    app_indicator_set_menu(indicator, GTK_MENU(menu));
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    // The item stays for the life of the process.
    return {};
  }

  void run_on_main(std::function<void()> task) override {
    auto* t = new MainTask{std::move(task)};
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
          static_cast<MainTask*>(p)->fn();
          return G_SOURCE_REMOVE;
        },
        t, [](gpointer p) { delete static_cast<MainTask*>(p); });
  }

  void on_termination_request(std::function<void()> handler) override {
    termination_ = std::move(handler);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      g_unix_signal_add(signal, [](gpointer self) -> gboolean {
        auto* desktop = static_cast<GtkDesktop*>(self);
        if (desktop->termination_) desktop->termination_();
        return G_SOURCE_CONTINUE;
      }, this);
    }
  }

  void run_loop() override { gtk_main(); }
  void quit_loop() override { gtk_main_quit(); }

 private:
  // Writes a decodable PNG where the indicator can load it; empty when the
  // bytes are not a valid image.
  static std::string tray_icon_path(std::string_view png) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    gboolean ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    std::string path;
    if (pixbuf) {
      gtk_window_set_default_icon(pixbuf);
      const char* runtime = g_get_user_runtime_dir();
      std::filesystem::path dir = std::filesystem::path(runtime) / "com.mirathen.wexo.desktop";
      std::error_code ec;
      std::filesystem::create_directories(dir, ec);
      std::filesystem::path file = dir / ("tray-" + std::to_string(getpid()) + ".png");
      std::ofstream(file, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
      if (!ec) path = file.string();
    }
    g_object_unref(loader);
    return path;
  }

  GtkWebWindow* main_window_ = nullptr;
  std::function<void()> termination_;
  std::unique_ptr<MenuContext> menu_context_;
  std::unique_ptr<MenuContext> tray_context_;
};

}  // namespace

std::unique_ptr<Desktop> make_desktop(int& argc, char**& argv) {
  if (!gtk_init_check(&argc, &argv)) return nullptr;
  return std::make_unique<GtkDesktop>();
}

}  // namespace studio::host
