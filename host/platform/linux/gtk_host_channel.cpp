/*
 * Serves host requests that the web-process extension sends as WebKit user messages, beside the
 * URL scheme. enable_host_channel points the web context at the extension folder next to the
 * executable and hands it the scheme and endpoint prefix. serve_host_channel_message checks the
 * message name, the page and the path, and wraps an attached file descriptor as a body that is
 * mapped only when read. It then passes the request to the endpoints handler with a responder.
 * That responder may run on any thread: it copies the answer into a sealed memory file there, then
 * moves to the main thread to send the small reply with that file attached.
 */
#include "platform/linux/gtk_host_channel.h"

#include "platform/linux/gobject_ptr.h"
#include "platform/linux/host_channel_protocol.h"
#include "platform/linux/sealed_memfd.h"

#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace studio::host {
namespace {

namespace protocol = host_channel;

// A request body in the web process's memory file, mapped when first asked,
// on the asking thread (the store queue).
class MemfdBody : public RequestBody {
 public:
  explicit MemfdBody(int fd) : fd_(fd) {}
  ~MemfdBody() override { ::close(fd_); }
  MemfdBody(const MemfdBody&) = delete;
  MemfdBody& operator=(const MemfdBody&) = delete;

  std::optional<std::string_view> bytes() const override {
    // call_once ensures concurrent bytes() calls map the file at most once; a failed map is
    // remembered as empty and never retried, so every later call also gets nullopt.
    std::call_once(mapped_once_, [this] { mapped_ = MappedMemfd::map(fd_); });
    if (!mapped_) return std::nullopt;
    return mapped_->bytes();
  }

 private:
  int fd_;
  mutable std::once_flag mapped_once_;
  mutable std::optional<MappedMemfd> mapped_;
};

void send_reply(WebKitUserMessage* message, int status, const std::string& content_type, int body_fd) {
  GObjectPtr<GUnixFDList> fds = adopt_ref(g_unix_fd_list_new());
  // A negative fd (an empty body, or a memory file that could not be made) sends the reply with an
  // empty fd list.
  if (body_fd >= 0) g_unix_fd_list_append(fds.get(), body_fd, nullptr);
  webkit_user_message_send_reply(
      message, webkit_user_message_new_with_fd_list(
                   protocol::kMessageName, g_variant_new(protocol::kReplyFormat, status, content_type.c_str()),
                   fds.get()));
}

// A short refusal, answered at once on the main thread.
void refuse(WebKitUserMessage* message, int status, std::string_view why) {
  const int fd = sealed_memfd_of(why);
  send_reply(message, status, "text/plain; charset=utf-8", fd);
  // g_unix_fd_list_append keeps its own duplicate, so this copy is closed once the reply is built.
  if (fd >= 0) ::close(fd);
}

// Answers from any thread: the body goes into a memory file there (the store
// queue, for the vault), and only the small reply is sent on the main thread.
Responder reply_to(WebKitUserMessage* message) {
  // Every copy of the responder shares this one slot. The main-thread callback resets it, so a
  // second answer finds it empty and sends nothing.
  auto shared = std::make_shared<GObjectPtr<WebKitUserMessage>>(
      GObjectPtr<WebKitUserMessage>(WEBKIT_USER_MESSAGE(g_object_ref(message))));
  return [shared](AssetResponse answer) {
    struct Reply {
      std::shared_ptr<GObjectPtr<WebKitUserMessage>> message;
      int status;
      std::string content_type;
      int fd;
    };
    int fd = -1;
    int status = answer.status;
    if (!answer.body.empty()) {
      fd = sealed_memfd_of(answer.body);
      // When the body cannot be put into a memory file, the reply goes out as status 500 with no
      // body rather than a truncated one.
      if (fd < 0) status = 500;
    }
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
          auto* r = static_cast<Reply*>(p);
          if (*r->message) send_reply(r->message->get(), r->status, r->content_type, r->fd);
          r->message->reset();  // answered once, and let go of on the main thread
          return G_SOURCE_REMOVE;
        },
        new Reply{shared, status, std::move(answer.content_type), fd},
        [](gpointer p) {
          auto* r = static_cast<Reply*>(p);
          if (r->fd >= 0) ::close(r->fd);  // the fd list holds its own copy
          delete r;
        });
  };
}

}  // namespace

std::string host_channel_extensions_folder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // An unreadable executable path is treated like a missing folder: no extension.
  if (error) return {};
  const auto folder = exe.parent_path() / protocol::kExtensionsFolder;
  return std::filesystem::is_directory(folder, error) ? folder.string() : std::string();
}

void enable_host_channel(WebKitWebContext* context, const std::string& scheme, const std::string& endpoint_prefix) {
  const std::string folder = host_channel_extensions_folder();
  // If any piece is empty, the context gets no extension, and pages then reach the endpoints only
  // through the URL scheme.
  if (folder.empty() || scheme.empty() || endpoint_prefix.empty()) return;
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new(protocol::kInitFormat, scheme.c_str(), endpoint_prefix.c_str()));
}

bool serve_host_channel_message(WebKitUserMessage* message, bool own_page, const std::string& endpoint_prefix,
                                const HostRequestHandler& endpoints) {
  // Returning false lets other user-message handlers see messages with a different name.
  if (g_strcmp0(webkit_user_message_get_name(message), protocol::kMessageName) != 0) return false;
  GVariant* params = webkit_user_message_get_parameters(message);
  // A refused channel message is still answered, so the web process does not wait for a reply that
  // never comes.
  if (!own_page || !endpoints || params == nullptr ||
      !g_variant_is_of_type(params, G_VARIANT_TYPE(protocol::kRequestFormat))) {
    refuse(message, 403, "this page may not call the host");
    return true;
  }
  const char* method = nullptr;
  const char* path = nullptr;
  const char* query = nullptr;
  // The &s format borrows the strings from params; they stay valid while the message lives and are
  // copied into the request below.
  g_variant_get(params, "(&s&s&s)", &method, &path, &query);
  // rfind(prefix, 0) == 0 is a starts-with test: with prefix "/api/", the path "/api/items" passes
  // and "/app" is refused with 404.
  if (std::string_view(path).rfind(endpoint_prefix, 0) != 0) {
    refuse(message, 404, "not an endpoint of the host");
    return true;
  }
  HostRequest request;
  request.method = method;
  request.path = path;
  request.query = query;
  if (GUnixFDList* fds = webkit_user_message_get_fd_list(message); fds && g_unix_fd_list_get_length(fds) > 0) {
    // Only the first descriptor is used; g_unix_fd_list_get returns a fresh duplicate, which
    // MemfdBody closes when the body is released.
    const int fd = g_unix_fd_list_get(fds, 0, nullptr);
    if (fd < 0) {
      refuse(message, 400, "the request's body could not be read");
      return true;
    }
    request.body = std::make_shared<MemfdBody>(fd);
  }
  // The handler may keep the responder and answer later from another thread; the reference taken
  // in reply_to keeps the message alive until then.
  endpoints(std::move(request), reply_to(message));
  return true;
}

}  // namespace studio::host
