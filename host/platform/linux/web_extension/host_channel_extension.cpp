// Runs inside WebKit's web process. Gives the app's own page the host channel
// (host_channel_protocol.h): a request's body goes to the host as a sealed
// memory file beside a small message, and the answer's body comes back as a
// Uint8Array read from the host's memory file. A large document thus crosses
// between the processes in one piece, with no re-encoding.
#include "platform/linux/host_channel_protocol.h"
#include "platform/linux/sealed_memfd.h"

#include <gio/gunixfdlist.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace studio::host;
namespace protocol = studio::host::host_channel;

// Set once by `webkit_web_extension_initialize_with_user_data`. If that returns early, `extension`
// stays null and no frame ever gets the channel.
struct ChannelConfig {
  WebKitWebExtension* extension = nullptr;
  std::string scheme;
  std::string endpoint_prefix;
};

ChannelConfig& config() {
  static ChannelConfig instance;
  return instance;
}

bool own_page_uri(const char* uri) {
  return uri != nullptr && std::string_view(uri).rfind(config().scheme + ":", 0) == 0;
}

// Calls the page's `done` once; an exception it throws is the page's own.
void settle(JSCValue* done, int status, JSCValue* body, const char* error) {
  JSCContext* context = jsc_value_get_context(done);
  // A reference is taken on the page's array so that the unref below balances both branches.
  JSCValue* answer_body = body ? g_object_ref(body) : jsc_value_new_null(context);
  JSCValue* error_value = error ? jsc_value_new_string(context, error) : jsc_value_new_null(context);
  JSCValue* status_value = jsc_value_new_number(context, status);
  JSCValue* args[] = {status_value, answer_body, error_value};
  // The return value is dropped. Any exception `done` throws is cleared afterwards so it does not
  // stay pending on the context.
  g_autoptr(JSCValue) ignored = jsc_value_function_callv(done, 3, args);
  g_object_unref(status_value);
  g_object_unref(answer_body);
  g_object_unref(error_value);
  jsc_context_clear_exception(context);
}

// The answer's bytes in a new Uint8Array. JavaScriptCore keeps array
// buffers in its own cage, so they are read straight into one.
JSCValue* answer_array(JSCContext* context, WebKitUserMessage* reply, std::string& error) {
  // A reply with no descriptor means an empty body and becomes a zero-length array, not an error.
  GUnixFDList* fds = webkit_user_message_get_fd_list(reply);
  if (fds == nullptr || g_unix_fd_list_get_length(fds) < 1) {
    return jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, 0);
  }
  // The list hands out a duplicate descriptor, which is closed below on every path.
  const int fd = g_unix_fd_list_get(fds, 0, nullptr);
  // A descriptor whose size is not sealed leaves `array` null, which becomes the error below.
  auto size = fd < 0 ? std::nullopt : sealed_memfd_size(fd);
  JSCValue* array = nullptr;
  if (size) {
    array = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, *size);
    if (!read_memfd(fd, jsc_value_typed_array_get_data(array, nullptr), *size)) g_clear_object(&array);
  }
  if (fd >= 0) ::close(fd);
  if (array == nullptr) error = "the host's answer could not be read";
  return array;
}

// `done` carries the reference taken when the message was sent and is released at the end on every
// path. Each failure settles with status 0, as the protocol defines.
void on_reply(GObject* source, GAsyncResult* result, gpointer done_ptr) {
  auto* done = static_cast<JSCValue*>(done_ptr);
  g_autoptr(GError) failure = nullptr;
  g_autoptr(WebKitUserMessage) reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &failure);
  if (reply == nullptr) {
    settle(done, 0, nullptr, failure ? failure->message : "the host did not answer");
  } else {
    GVariant* params = webkit_user_message_get_parameters(reply);
    gint32 status = 0;
    const char* content_type = nullptr;
    // The shape is checked before `g_variant_get`, whose `&s` borrows the string from `params` for
    // as long as `reply` lives.
    if (params == nullptr || !g_variant_is_of_type(params, G_VARIANT_TYPE(protocol::kReplyFormat))) {
      settle(done, 0, nullptr, "the host's answer was not understood");
    } else {
      g_variant_get(params, "(i&s)", &status, &content_type);
      std::string error;
      JSCValue* body = answer_array(jsc_value_get_context(done), reply, error);
      if (body == nullptr) {
        settle(done, 0, nullptr, error.c_str());
      } else {
        settle(done, status, body, nullptr);
        g_object_unref(body);
      }
    }
  }
  g_object_unref(done);
}

void throw_type_error(JSCContext* context, const char* message) {
  jsc_context_throw_with_name(context, "TypeError", message);
}

// window.__STUDIO_HOST_CHANNEL__.request(method, path, query, body, done)
void request(const char* method, const char* path, const char* query, JSCValue* body, JSCValue* done,
             gpointer page_id_ptr) {
  JSCContext* context = jsc_context_get_current();
  // Bad arguments throw a `TypeError` at once without calling `done`. Refusals after this point
  // call `done` with status 0.
  if (!jsc_value_is_function(done)) return throw_type_error(context, "request: done must be a function");
  if (method == nullptr || path == nullptr || query == nullptr) {
    return throw_type_error(context, "request: method, path and query must be strings");
  }
  const bool has_body = jsc_value_is_typed_array(body);
  if (!has_body && !jsc_value_is_null(body) && !jsc_value_is_undefined(body)) {
    return throw_type_error(context, "request: the body must be a Uint8Array or null");
  }
  // The page id was stored as the function's user data when the global was installed.
  const auto page_id = static_cast<guint64>(GPOINTER_TO_SIZE(page_id_ptr));
  WebKitWebPage* page = webkit_web_extension_get_page(config().extension, page_id);
  // The page's current URI is checked again on each call, not only when the global was installed.
  if (page == nullptr || !own_page_uri(webkit_web_page_get_uri(page))) {
    return settle(done, 0, nullptr, "this page may not call the host");
  }
  // The same prefix test as `own_page_uri`. With the prefix "/api/", "/api/x" passes and "/apix"
  // does not.
  if (std::string_view(path).rfind(config().endpoint_prefix, 0) != 0) {
    return settle(done, 0, nullptr, "not an endpoint of the host");
  }

  g_autoptr(GUnixFDList) fds = g_unix_fd_list_new();
  if (has_body) {
    // Copied out now: the view may point into memory the page reuses.
    const auto* data = static_cast<const char*>(jsc_value_typed_array_get_data(body, nullptr));
    const std::size_t size = jsc_value_typed_array_get_size(body);
    // A null data pointer is sent as an empty body, which still travels as a sealed file of size
    // 0.
    const int fd = sealed_memfd_of(std::string_view(data ? data : "", data ? size : 0));
    if (fd < 0) {
      const std::string why = std::string("the body could not be handed over: ") + std::strerror(errno);
      return settle(done, 0, nullptr, why.c_str());
    }
    const bool appended = g_unix_fd_list_append(fds, fd, nullptr) >= 0;
    ::close(fd);  // the list holds its own copy
    if (!appended) return settle(done, 0, nullptr, "the body could not be handed over");
  }
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
      protocol::kMessageName, g_variant_new(protocol::kRequestFormat, method, path, query), fds);
  // The new message is handed to the send call, and a reference to `done` is kept until `on_reply`
  // runs.
  webkit_web_page_send_message_to_view(page, message, nullptr, &on_reply, g_object_ref(done));
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  // This runs each time a frame's window object is cleared. Only the main frame of a page whose
  // URI has the app's scheme gets the global; subframes and other pages get nothing.
  if (!webkit_frame_is_main_frame(frame) || !own_page_uri(webkit_frame_get_uri(frame))) return;
  g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
  g_autoptr(JSCValue) channel = jsc_value_new_object(context, nullptr, nullptr);
  g_autoptr(JSCValue) function = jsc_value_new_function(
      context, "request", G_CALLBACK(&request), GSIZE_TO_POINTER(webkit_web_page_get_id(page)), nullptr,
      G_TYPE_NONE, 5, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  // Defined as configurable only, so it is neither writable nor enumerable.
  jsc_value_object_define_property_data(channel, "request", JSC_VALUE_PROPERTY_CONFIGURABLE, function);
  jsc_context_set_value(context, protocol::kPageGlobal, channel);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* user_data) {
  auto* init = const_cast<GVariant*>(user_data);
  // Missing or wrongly shaped data leaves the extension inactive.
  if (init == nullptr || !g_variant_is_of_type(init, G_VARIANT_TYPE(protocol::kInitFormat))) return;
  const char* scheme = nullptr;
  const char* prefix = nullptr;
  g_variant_get(init, "(&s&s)", &scheme, &prefix);
  // An empty scheme or prefix also leaves the channel off, and no signal is connected.
  if (*scheme == '\0' || *prefix == '\0') return;
  // The strings borrowed with `&s` are copied into `std::string` before the config is kept.
  config() = ChannelConfig{extension, scheme, prefix};
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(&on_window_object_cleared), nullptr);
}
