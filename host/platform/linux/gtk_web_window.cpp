/*
 * Implements the main window: a GTK toplevel with a vertical box, a web context whose custom URL
 * scheme serves assets or forwards endpoint paths, and a user-content manager with the init script
 * and the "studio" message handler. create must run before create_web_view and attach_view,
 * because those use the context and content manager it makes. Endpoint requests reach the
 * endpoints handler with a responder that may be called from any thread and finishes the WebKit
 * request on the main thread; request bodies are read whole on whichever thread first asks.
 * Navigations off the scheme are ignored, new windows are refused, and script and channel messages
 * are only honoured while the view shows a page of the scheme.
 */
#include "platform/linux/gtk_web_window.h"

#include "platform/linux/gtk_host_channel.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace studio::host {
namespace {

bool has_scheme(const char* uri, const std::string& scheme) {
  return uri != nullptr && std::string_view(uri).rfind(scheme + ":", 0) == 0;
}

// What the scheme serves; owned by the web context (which may outlive the
// window by a little while WebKit winds down).
struct SchemeHandlers {
  AssetHandler assets;
  std::string endpoint_prefix;
  HostRequestHandler endpoints;
};

// An answer's bytes handed to GIO without a copy.
GObjectPtr<GInputStream> stream_of(std::string body) {
  // The string is moved to the heap so GBytes can point into it without a copy; the free function
  // deletes it when the last reference to the bytes goes.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GObjectPtr<GInputStream> stream = adopt_ref(g_memory_input_stream_new_from_bytes(bytes));
  // The memory stream holds its own reference to the bytes, so dropping ours here keeps the data
  // alive.
  g_bytes_unref(bytes);
  return stream;
}

void finish(WebKitURISchemeRequest* request, AssetResponse answer) {
  // The length is read before the body is moved into the stream.
  const auto length = static_cast<gint64>(answer.body.size());
  GObjectPtr<GInputStream> stream = stream_of(std::move(answer.body));
  GObjectPtr<WebKitURISchemeResponse> response = adopt_ref(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), answer.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// A request body read whole when first asked, on the asking thread (the
// store queue), in large pieces: the main loop never copies it in small steps.
// The stream is WebKit's; its last reference is given back on the main thread.
class StreamBody : public RequestBody {
 public:
  StreamBody(GObjectPtr<GInputStream> stream, std::size_t expected)
      : stream_(std::move(stream)), expected_(expected) {}
  ~StreamBody() override {
    // The destructor may run on the store queue. The stream's last reference is passed as the
    // destroy data of an idle source that does nothing, so g_object_unref runs on the main thread.
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT_IDLE, [](gpointer) { return G_SOURCE_REMOVE; },
                               stream_.release(), g_object_unref);
  }
  StreamBody(const StreamBody&) = delete;
  StreamBody& operator=(const StreamBody&) = delete;

  std::optional<std::string_view> bytes() const override {
    std::call_once(read_once_, [this] { read_ok_ = read_all(); });
    if (!read_ok_) return std::nullopt;
    return std::string_view(text_);
  }

 private:
  bool read_all() const {
    constexpr std::size_t kPiece = 1 << 20;
    // Reads come in 1 MiB pieces, and a short read ends the body. A 2.5 MiB body takes reads of 1,
    // 1 and 0.5 MiB; an exact multiple of 1 MiB needs one more read that returns 0.
    text_.reserve(expected_ + 1);
    std::size_t used = 0;
    for (;;) {
      // Growth is at least one piece, or half the current size when that is larger, so a body
      // whose Content-Length was missing or wrong needs few reallocations.
      if (text_.size() < used + kPiece) text_.resize(std::max(used + kPiece, text_.size() * 3 / 2));
      gsize got = 0;
      // A read error makes the whole body unavailable (nullopt), never a partial one.
      if (!g_input_stream_read_all(stream_.get(), text_.data() + used, kPiece, &got, nullptr, nullptr)) return false;
      used += got;
      if (got < kPiece) break;
    }
    text_.resize(used);
    return true;
  }

  GObjectPtr<GInputStream> stream_;
  std::size_t expected_;
  mutable std::once_flag read_once_;
  mutable bool read_ok_ = false;
  mutable std::string text_;
};

Responder responder_for(GObjectPtr<WebKitURISchemeRequest> request) {
  // One shared slot for every copy of the responder; resetting it after the first answer makes
  // later calls do nothing.
  auto shared = std::make_shared<GObjectPtr<WebKitURISchemeRequest>>(std::move(request));
  return [shared](AssetResponse answer) {
    struct Finish {
      std::shared_ptr<GObjectPtr<WebKitURISchemeRequest>> request;
      AssetResponse answer;
    };
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
          auto* f = static_cast<Finish*>(p);
          // The WebKit request is finished on the main thread, wherever the responder was called.
          if (*f->request) finish(f->request->get(), std::move(f->answer));
          f->request->reset();  // answered once
          return G_SOURCE_REMOVE;
        },
        new Finish{shared, std::move(answer)}, [](gpointer p) { delete static_cast<Finish*>(p); });
  };
}

void serve_endpoint(WebKitURISchemeRequest* request, const SchemeHandlers& handlers, const char* path) {
  HostRequest host_request;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A request without a method is treated as GET.
  host_request.method = method ? method : "GET";
  host_request.path = path;
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  if (auto q = uri.find('?'); q != std::string_view::npos) {
    // The query runs from '?' up to '#', or to the end when there is no '#'. For example,
    // "app:/api/x?a=1#top" gives "a=1".
    host_request.query = std::string(uri.substr(q + 1, uri.find('#', q) - q - 1));
  }
  GObjectPtr<GInputStream> body = adopt_ref(webkit_uri_scheme_request_get_http_body(request));
  if (body) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    // A missing or unknown Content-Length gives an expected size of 0; the body is then read by
    // growing the buffer.
    const goffset length = headers ? soup_message_headers_get_content_length(headers) : 0;
    host_request.body =
        std::make_shared<StreamBody>(std::move(body), length > 0 ? static_cast<std::size_t>(length) : 0);
  }
  // Handed over at once, so requests keep their arrival order; the body is
  // read by whoever handles the request.
  handlers.endpoints(std::move(host_request), responder_for(GObjectPtr<WebKitURISchemeRequest>(
                                                  WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)))));
}

void serve(WebKitURISchemeRequest* request, gpointer handlers_ptr) {
  const auto& handlers = *static_cast<const SchemeHandlers*>(handlers_ptr);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const std::string_view p = path ? path : "/";
  // Endpoint paths need a handler, a non-empty prefix and a path that starts with it. Anything
  // else, including a request with no path (served as "/"), goes to the assets.
  if (handlers.endpoints && !handlers.endpoint_prefix.empty() && p.rfind(handlers.endpoint_prefix, 0) == 0) {
    serve_endpoint(request, handlers, path);
    return;
  }
  // Assets are answered synchronously, on the main thread, within this callback.
  finish(request, handlers.assets(p));
}

}  // namespace

GtkWebWindow::GtkWebWindow(const WindowConfig& config, WindowCallbacks callbacks, const DesktopIdentity& identity)
    : config_(config), callbacks_(std::move(callbacks)), identity_(identity) {}

GtkWebWindow::~GtkWebWindow() {
  // Handlers first: nothing may call back into a half-destroyed window.
  message_handler_.disconnect();
  policy_handler_.disconnect();
  create_handler_.disconnect();
  user_message_handler_.disconnect();
  delete_handler_.disconnect();
  if (content_) webkit_user_content_manager_unregister_script_message_handler(content_.get(), "studio");
  // Destroying the toplevel also destroys the box, the menu bar and any attached view inside it.
  if (window_) gtk_widget_destroy(window_);
}

Result<void> GtkWebWindow::create() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!window_) return Error{"could not create the main window"};
  gtk_window_set_title(GTK_WINDOW(window_), config_.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), config_.width, config_.height);
  GdkGeometry hints{};
  hints.min_width = config_.min_width;
  hints.min_height = config_.min_height;
  // Only the minimum size is applied from the hints.
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);

  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window_), box_);

  GObjectPtr<WebKitWebsiteDataManager> data = adopt_ref(webkit_website_data_manager_new(
      "base-data-directory", identity_.web_data_dir.c_str(), "base-cache-directory",
      identity_.web_cache_dir.c_str(), nullptr));
  // The context keeps its own reference to the data manager, so releasing `data` here is harmless.
  context_ = adopt_ref(webkit_web_context_new_with_website_data_manager(data.get()));
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  // The scheme is treated as a secure origin and allowed in CORS requests, so its pages are not
  // blocked as insecure or cross-origin content.
  webkit_security_manager_register_uri_scheme_as_secure(security, config_.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config_.scheme.c_str());
  // The handlers are copied out of the config; the context owns the copy and deletes it, so
  // serving does not depend on the window still existing.
  webkit_web_context_register_uri_scheme(
      context_.get(), config_.scheme.c_str(), &serve,
      new SchemeHandlers{config_.assets, config_.endpoint_prefix, config_.endpoints},
      [](gpointer p) { delete static_cast<SchemeHandlers*>(p); });
  // Large bodies to and from the endpoints may also travel beside messages
  // of the web process (gtk_host_channel.h).
  if (config_.endpoints) enable_host_channel(context_.get(), config_.scheme, config_.endpoint_prefix);

  content_ = adopt_ref(webkit_user_content_manager_new());
  WebKitUserScript* script =
      webkit_user_script_new(config_.init_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  // The script is injected into the top frame at document start, before the page's own scripts
  // run.
  webkit_user_content_manager_add_script(content_.get(), script);
  webkit_user_script_unref(script);
  message_handler_.connect(content_.get(), "script-message-received::studio",
                           G_CALLBACK(&GtkWebWindow::on_script_message), this);
  // The signal is connected before the handler is registered, so no message arrives before someone
  // is listening.
  webkit_user_content_manager_register_script_message_handler(content_.get(), "studio");

  delete_handler_.connect(window_, "delete-event", G_CALLBACK(&GtkWebWindow::on_delete), this);
  return {};
}

void GtkWebWindow::attach_view(WebKitWebView* view) {
  // Attaching again destroys the previous view first, so the box never holds two views.
  detach_view();
  view_ = view;
  policy_handler_.connect(view_, "decide-policy", G_CALLBACK(&GtkWebWindow::on_decide_policy), this);
  create_handler_.connect(view_, "create", G_CALLBACK(&GtkWebWindow::on_create), this);
  user_message_handler_.connect(view_, "user-message-received", G_CALLBACK(&GtkWebWindow::on_user_message), this);
  // Packed with expand and fill, the view takes all the space below the menu bar.
  gtk_box_pack_end(GTK_BOX(box_), GTK_WIDGET(view_), TRUE, TRUE, 0);
  // The decide-policy handler is already connected, so the start URL is checked too: a start URL
  // outside the scheme would be ignored.
  webkit_web_view_load_uri(view_, config_.start_url.c_str());
  gtk_widget_show_all(window_);
  gtk_window_present(GTK_WINDOW(window_));
}

void GtkWebWindow::detach_view() {
  if (view_ == nullptr) return;
  policy_handler_.disconnect();
  create_handler_.disconnect();
  user_message_handler_.disconnect();
  gtk_widget_destroy(GTK_WIDGET(view_));
  view_ = nullptr;
  // The window stays hidden until a view is attached again.
  gtk_widget_hide(window_);
}

// Returns a new view that is not yet packed; it shares this window's context and content manager,
// so scheme, init script and messages behave the same in it.
WebKitWebView* GtkWebWindow::create_web_view(bool controlled_by_automation) const {
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                            "user-content-manager", content_.get(),
                                            "is-controlled-by-automation", controlled_by_automation, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, identity_.developer_extras);
  // With the inspector on, the page's console also goes to standard output.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, identity_.developer_extras);
  // Scripts cannot open windows without a user gesture; on_create also refuses new views.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  return view;
}

void GtkWebWindow::show() { gtk_widget_show(window_); }
void GtkWebWindow::hide() { gtk_widget_hide(window_); }
void GtkWebWindow::unminimize() { gtk_window_deiconify(GTK_WINDOW(window_)); }
void GtkWebWindow::focus() { gtk_window_present(GTK_WINDOW(window_)); }
bool GtkWebWindow::visible() const { return gtk_widget_get_visible(window_); }

std::string GtkWebWindow::title() const {
  const char* t = gtk_window_get_title(GTK_WINDOW(window_));
  return t ? t : "";
}

std::pair<int, int> GtkWebWindow::inner_size() const {
  int w = 0, h = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
  return {w, h};
}

void GtkWebWindow::evaluate_script(const std::string& script) {
  // Does nothing while no view is attached (for example, an automated run before its session asks
  // for one).
  if (view_ == nullptr) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

bool GtkWebWindow::own_page() const {
  // Checks the URI the view currently shows, so a page that has navigated off the scheme loses
  // access at once.
  return view_ != nullptr && has_scheme(webkit_web_view_get_uri(view_), config_.scheme);
}

void GtkWebWindow::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self_ptr) {
  auto* self = static_cast<GtkWebWindow*>(self_ptr);
  // Only our own pages may call the host.
  if (!self->own_page()) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Non-string messages are dropped without a reply.
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  std::string message = text ? text : "";
  g_free(text);
  if (self->callbacks_.on_message) self->callbacks_.on_message(message);
}

gboolean GtkWebWindow::on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self_ptr) {
  auto* self = static_cast<GtkWebWindow*>(self_ptr);
  return serve_host_channel_message(message, self->own_page(), self->config_.endpoint_prefix,
                                    self->config_.endpoints);
}

gboolean GtkWebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self_ptr) {
  auto* self = static_cast<GtkWebWindow*>(self_ptr);
  // Other decision types, such as responses and new-window requests, are left to WebKit's default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // The window only ever shows the embedded UI; links leave through the
  // open-link command.
  if (!has_scheme(uri, self->config_.scheme)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // FALSE lets WebKit apply its default decision to navigations that stay on the scheme.
  return FALSE;
}

// Returning null refuses every request for a new view, such as window.open or target=_blank links.
GtkWidget* GtkWebWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean GtkWebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self_ptr) {
  auto* self = static_cast<GtkWebWindow*>(self_ptr);
  // When the callback returns false, the close becomes a hide and TRUE stops GTK's default
  // handling; with no callback, or when it returns true, GTK handles the close itself.
  if (self->callbacks_.on_close_request && !self->callbacks_.on_close_request()) {
    gtk_widget_hide(self->window_);
    return TRUE;
  }
  return FALSE;
}

}  // namespace studio::host
