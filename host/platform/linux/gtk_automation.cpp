/*
 * Lets a WebDriver session drive the studio's single window through WebKit's automation API. The
 * constructor allows automation on the window's web context and listens for a session to start.
 * When one starts, on_started keeps a reference to it, labels it with the product name and
 * version, and connects its create-web-view and will-close signals. Views created for the session
 * are attached to the window and detached when they close, and the end of the session runs the
 * callback given at construction.
 */
#include "platform/linux/gtk_automation.h"

#include <array>
#include <cstdlib>

namespace studio::host {
namespace {

// "1.2.1" → {1, 2, 1}; missing or unreadable parts count as 0.
std::array<guint64, 3> version_parts(const std::string& version) {
  std::array<guint64, 3> parts{};
  const char* p = version.c_str();
  for (auto& part : parts) {
    char* end = nullptr;
    part = std::strtoull(p, &end, 10);
    // Stops at the first part not followed by a dot, so "1.2" gives {1, 2, 0} and the later parts
    // keep their zero.
    if (end == p || *end != '.') break;
    p = end + 1;
  }
  return parts;
}

}  // namespace

GtkAutomation::GtkAutomation(GtkWebWindow& window, const DesktopIdentity& identity,
                             std::function<void()> on_session_end)
    : window_(window),
      name_(identity.product_name),
      version_(identity.version),
      on_session_end_(std::move(on_session_end)) {
  webkit_web_context_set_automation_allowed(window_.web_context(), TRUE);
  started_.connect(window_.web_context(), "automation-started", G_CALLBACK(&GtkAutomation::on_started), this);
}

void GtkAutomation::on_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self_ptr) {
  auto* self = static_cast<GtkAutomation*>(self_ptr);
  // The session passed to the signal handler is only borrowed, so a reference is taken for
  // session_ to own.
  self->session_ = GObjectPtr<WebKitAutomationSession>(WEBKIT_AUTOMATION_SESSION(g_object_ref(session)));

  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, self->name_.c_str());
  const auto [major, minor, micro] = version_parts(self->version_);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  // Releases this function's reference to the info once it has been handed to the session.
  webkit_application_info_unref(info);

  self->create_view_.connect(session, "create-web-view", G_CALLBACK(&GtkAutomation::on_create_web_view), self);
  self->will_close_.connect(session, "will-close", G_CALLBACK(&GtkAutomation::on_will_close), self);
}

WebKitWebView* GtkAutomation::on_create_web_view(WebKitAutomationSession*, gpointer self_ptr) {
  auto* self = static_cast<GtkAutomation*>(self_ptr);
  // One browsing context: the studio has one window, and the bridge answers
  // the window's view.
  if (self->window_.view() != nullptr) return nullptr;
  WebKitWebView* view = self->window_.create_web_view(true);
  self->view_close_.connect(view, "close", G_CALLBACK(&GtkAutomation::on_view_close), self);
  self->window_.attach_view(view);
  return view;
}

void GtkAutomation::on_view_close(WebKitWebView*, gpointer self_ptr) {
  auto* self = static_cast<GtkAutomation*>(self_ptr);
  // Disconnecting before detach_view drops the connection while the view is still alive.
  self->view_close_.disconnect();
  self->window_.detach_view();
}

void GtkAutomation::on_will_close(WebKitAutomationSession*, gpointer self_ptr) {
  auto* self = static_cast<GtkAutomation*>(self_ptr);
  // on_session_end_ may be empty, in which case the end of the session is ignored here.
  if (self->on_session_end_) self->on_session_end_();
}

}  // namespace studio::host
