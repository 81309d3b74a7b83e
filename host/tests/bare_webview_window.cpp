// The floor the studio's launch is measured against: a plain GTK window with
// one WebKitGTK view showing the same built UI, the same size, served from
// disk through a custom scheme, with none of the studio's host (no bridge,
// stores, network or status item). When the page marks itself ready it writes
// the milliseconds since start to the report file and stays open, so the
// benchmark can read its memory before stopping it.
//   bare_webview_window <ui dist folder> <width> <height> <report file>
#include "app/launch_steps_script.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

const auto kStarted = std::chrono::steady_clock::now();

struct Bare {
  std::string dist;
  std::string report;
};

// The studio's own readiness signal, reported through a message handler with
// the page's launch steps.
constexpr const char* kReadyScript = R"JS(
(() => {
  const report = () => {
    if (!document.querySelector('[data-studio-ready="true"]')) return false;
    window.webkit.messageHandlers.ready.postMessage(window.__studioLaunchSteps());
    return true;
  };
  const observer = new MutationObserver(() => { if (report()) observer.disconnect(); });
  document.addEventListener('DOMContentLoaded', () => {
    if (!report()) observer.observe(document.body, { subtree: true, childList: true, attributes: true });
  });
})();)JS";

const char* content_type(std::string_view path) {
  auto ends = [&](std::string_view s) { return path.size() >= s.size() && path.substr(path.size() - s.size()) == s; };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".js") || ends(".mjs")) return "text/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".wasm")) return "application/wasm";
  if (ends(".json")) return "application/json";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  if (ends(".woff2")) return "font/woff2";
  return "application/octet-stream";
}

void serve(WebKitURISchemeRequest* request, gpointer bare_ptr) {
  const auto& bare = *static_cast<const Bare*>(bare_ptr);
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  if (path.find("..") != std::string::npos) path = "/index.html";
  gchar* data = nullptr;
  gsize size = 0;
  if (!g_file_get_contents((bare.dist + path).c_str(), &data, &size, nullptr)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(data, static_cast<gssize>(size), g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), content_type(path));
  g_object_unref(stream);
}

void on_ready(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer bare_ptr) {
  const auto& bare = *static_cast<const Bare*>(bare_ptr);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kStarted).count();
  gchar* steps = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::ofstream report(bare.report);
  report << "{\"msSinceStart\":" << elapsed;
  if (steps != nullptr && steps[0] == '{') report << ",\"launch\":" << steps;
  report << "}\n";
  g_free(steps);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <ui dist folder> <width> <height> <report file>\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  static Bare bare{argv[1], argv[4]};

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // Stored data in the user's folders, as the studio keeps it.
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), "bare-webview", nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), "bare-webview", nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir,
                                                                   "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");
  webkit_web_context_register_uri_scheme(context, "bare", &serve, &bare, nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string scripts = std::string(studio::host::kLaunchStepsScript) + kReadyScript;
  WebKitUserScript* script = webkit_user_script_new(scripts.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-received::ready", G_CALLBACK(on_ready), &bare);
  webkit_user_content_manager_register_script_message_handler(content, "ready");

  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, "bare://app/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
