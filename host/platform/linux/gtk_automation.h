// Test builds only (CMake option STUDIO_TEST_AUTOMATION, started with
// --automation): lets WebKit's WebDriver server drive the main window.
//
// The window's web context allows automation. When a WebDriver session
// starts, it learns the application's name and version, and its request for
// a browsing context is answered with the main window's web view, made at
// that moment (a view made before the session is invisible to the driver),
// marked as controlled by automation and sharing the window's user-content
// manager, so the bridge works as it does for a person. The driver closing
// that context closes the view; the session's end quits the program.
#pragma once

#include "platform/desktop.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/linux/gtk_web_window.h"

#include <functional>
#include <string>

namespace studio::host {

class GtkAutomation {
 public:
  // `window` has been created but has no view yet; `on_session_end` is called
  // on the main thread when the driver ends its session.
  GtkAutomation(GtkWebWindow& window, const DesktopIdentity& identity, std::function<void()> on_session_end);
  ~GtkAutomation() = default;
  GtkAutomation(const GtkAutomation&) = delete;
  GtkAutomation& operator=(const GtkAutomation&) = delete;

 private:
  static void on_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer self);
  static void on_will_close(WebKitAutomationSession*, gpointer self);
  static void on_view_close(WebKitWebView*, gpointer self);

  GtkWebWindow& window_;
  std::string name_;
  std::string version_;
  std::function<void()> on_session_end_;
  GObjectPtr<WebKitAutomationSession> session_;
  // Declared after the session: disconnected before it is released.
  SignalConnection started_, create_view_, will_close_, view_close_;
};

}  // namespace studio::host
