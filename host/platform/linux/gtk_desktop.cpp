// GTK3 + WebKitGTK 4.1 + Ayatana AppIndicator implementation of Desktop:
// the event loop and its cross-thread queue; the window, the menus and the
// status item live in their own files.
#include "platform/desktop.h"
#include "platform/linux/gtk_menus.h"
#include "platform/linux/gtk_status_item.h"
#include "platform/linux/gtk_web_window.h"
#ifdef STUDIO_TEST_AUTOMATION
#include "platform/linux/gtk_automation.h"
#endif

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

namespace studio::host {
namespace {

struct MainTask {
  std::function<void()> fn;
};

class GtkDesktop : public Desktop {
 public:
  explicit GtkDesktop(DesktopIdentity identity) : identity_(std::move(identity)) {}
  ~GtkDesktop() override {
    // The signal watches from on_termination_request carry `this`; removing them here stops them
    // from calling into a destroyed desktop.
    for (guint source : signal_sources_) g_source_remove(source);
  }
  GtkDesktop(const GtkDesktop&) = delete;
  GtkDesktop& operator=(const GtkDesktop&) = delete;

  Result<std::unique_ptr<WebWindow>> create_window(const WindowConfig& config, WindowCallbacks callbacks) override {
    auto window = std::make_unique<GtkWebWindow>(config, std::move(callbacks), identity_);
    // If the GTK window cannot be built, the error is returned, the window is freed with its
    // unique_ptr, and main_window_ stays unchanged.
    if (auto created = window->create(); !created) return created.error();
    // Kept as a raw pointer for the tray's menu context; ownership goes to the caller, so the
    // window must outlive the status item.
    main_window_ = window.get();
#ifdef STUDIO_TEST_AUTOMATION
    if (identity_.automation) {
      // The view comes when the driver's session asks for it; the session's
      // end counts as a termination request.
      automation_ = std::make_unique<GtkAutomation>(*window, identity_, [this] {
        // Forwards to whichever termination handler is set when the session ends, so a handler
        // installed after this call still applies.
        if (termination_) termination_();
      });
      return std::unique_ptr<WebWindow>(std::move(window));
    }
#endif
    // Without automation the view is made at once, not marked as automated, then attached, which
    // loads the start URL and shows the window.
    window->attach_view(window->create_web_view(false));
    return std::unique_ptr<WebWindow>(std::move(window));
  }

  Result<void> install_menu_bar(WebWindow& window, const std::vector<Menu>& menus,
                                MenuCallbacks callbacks) override {
    // Assumes every WebWindow passed in came from this class's create_window.
    auto& gtk = static_cast<GtkWebWindow&>(window);
    // Kept by the desktop because every menu item's binding points to this context.
    menu_context_ = std::make_unique<MenuContext>(MenuContext{std::move(callbacks), &gtk, identity_});
    return install_gtk_menu_bar(gtk, menus, menu_context_.get());
  }

  Result<void> create_status_item(const std::vector<MenuItem>& items, std::string_view tooltip,
                                  std::string_view icon_png, std::string_view icon_symbolic_svg,
                                  std::string_view icon_symbolic_png, MenuCallbacks callbacks) override {
    // If this runs before create_window the window is null; run_standard checks for that, so
    // window and editing items then do nothing.
    tray_context_ = std::make_unique<MenuContext>(MenuContext{std::move(callbacks), main_window_, identity_});
    status_item_ = std::make_unique<GtkStatusItem>();
    return status_item_->create(items, tooltip, icon_png, icon_symbolic_svg, icon_symbolic_png,
                                tray_context_.get());
  }

  void run_on_main(std::function<void()> task) override {
    // With the default context, the task runs at once when the calling thread owns that context,
    // and is queued to the main loop otherwise; the destroy notify frees the box in both cases.
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
          static_cast<MainTask*>(p)->fn();
          return G_SOURCE_REMOVE;
        },
        new MainTask{std::move(task)}, [](gpointer p) { delete static_cast<MainTask*>(p); });
  }

  void on_termination_request(std::function<void()> handler) override {
    termination_ = std::move(handler);
    // Only the handler is replaced on later calls; the three signal watches are added once.
    if (!signal_sources_.empty()) return;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      signal_sources_.push_back(g_unix_signal_add(
          signal,
          [](gpointer self) -> gboolean {
            auto* desktop = static_cast<GtkDesktop*>(self);
            if (desktop->termination_) desktop->termination_();
            // G_SOURCE_CONTINUE keeps the watch, so a second Ctrl-C calls the handler again.
            return G_SOURCE_CONTINUE;
          },
          this));
    }
  }

  void run_loop() override { gtk_main(); }
  void quit_loop() override { gtk_main_quit(); }

 private:
  DesktopIdentity identity_;
  GtkWebWindow* main_window_ = nullptr;
  std::function<void()> termination_;
  std::vector<guint> signal_sources_;
  // The menus point into these; the status item goes before its context.
  std::unique_ptr<MenuContext> menu_context_;
  std::unique_ptr<MenuContext> tray_context_;
  std::unique_ptr<GtkStatusItem> status_item_;
#ifdef STUDIO_TEST_AUTOMATION
  std::unique_ptr<GtkAutomation> automation_;
#endif
};

}  // namespace

std::unique_ptr<Desktop> make_desktop(int& argc, char**& argv, DesktopIdentity identity) {
  // gtk_init_check fails when GTK cannot start (for example, with no display); the caller then
  // gets nullptr.
  if (!gtk_init_check(&argc, &argv)) return nullptr;
  return std::make_unique<GtkDesktop>(std::move(identity));
}

}  // namespace studio::host
