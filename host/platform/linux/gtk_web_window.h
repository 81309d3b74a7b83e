// The main window: a GTK window holding a WebKit web view that shows the
// embedded UI from its own URL scheme, with the bridge script injected at
// document start and one message handler for the page's calls. The window and
// its web context come first; the view is attached to them, at once for a
// person, or when a WebDriver session asks for it (see gtk_automation.h).
#pragma once

#include "platform/desktop.h"
#include "platform/linux/gobject_ptr.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace studio::host {

class GtkWebWindow : public WebWindow {
 public:
  GtkWebWindow(const WindowConfig& config, WindowCallbacks callbacks, const DesktopIdentity& identity);
  ~GtkWebWindow() override;
  GtkWebWindow(const GtkWebWindow&) = delete;
  GtkWebWindow& operator=(const GtkWebWindow&) = delete;

  // The window (not yet shown), the web context and the user-content manager.
  Result<void> create();
  // Puts `view` (from create_web_view) into the window, loads the start page
  // and shows the window.
  void attach_view(WebKitWebView* view);
  // Removes the view (closed by its owner); the window hides until another
  // view is attached.
  void detach_view();

  void show() override;
  void hide() override;
  void unminimize() override;
  void focus() override;
  bool visible() const override;
  std::string title() const override;
  std::pair<int, int> inner_size() const override;
  void evaluate_script(const std::string& script) override;

  // A web view on the window's context and user-content manager, so the
  // bridge and the asset scheme work in it. Floating reference, as GTK
  // widgets come.
  WebKitWebView* create_web_view(bool controlled_by_automation) const;

  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
  GtkWidget* box() const { return box_; }
  WebKitWebView* view() const { return view_; }
  WebKitWebContext* web_context() const { return context_.get(); }

 private:
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);

  bool own_page() const;

  WindowConfig config_;
  WindowCallbacks callbacks_;
  DesktopIdentity identity_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_;
  GtkWidget* window_ = nullptr;  // owned by GTK's toplevel list; destroyed with this
  GtkWidget* box_ = nullptr;     // children of the window
  WebKitWebView* view_ = nullptr;  // null until attached
  SignalConnection message_handler_, policy_handler_, create_handler_, user_message_handler_, delete_handler_;
};

}  // namespace studio::host
