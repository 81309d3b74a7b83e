// The assembly's behaviour with a scripted desktop: closing hides, menu and
// tray items focus the window and send their events, quitting ends the loop
// once the page has saved.
#include "app/exit_flag.h"
#include "app/studio_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace studio::host {
namespace {

struct FakeWindow : WebWindow {
  bool shown = true, minimized = false, focused = false;
  std::vector<std::string> scripts;
  void show() override { shown = true; }
  void hide() override { shown = false; }
  void unminimize() override { minimized = false; }
  void focus() override { focused = true; }
  bool visible() const override { return shown; }
  std::string title() const override { return "语帆"; }
  std::pair<int, int> inner_size() const override { return {1360, 860}; }
  void evaluate_script(const std::string& s) override { scripts.push_back(s); }
};

// Runs the "event loop" as a script of user actions.
struct FakeDesktop : Desktop {
  FakeWindow* window = nullptr;
  WindowConfig config;
  WindowCallbacks window_callbacks;
  MenuCallbacks menu, tray;
  std::vector<MenuItem> tray_items;
  std::string tray_png, tray_symbolic_svg, tray_symbolic_png;
  std::deque<std::function<void()>> main_tasks;
  std::function<void(FakeDesktop&)> script;
  bool quit_called = false;

  Result<std::unique_ptr<WebWindow>> create_window(const WindowConfig& c, WindowCallbacks cb) override {
    config = c;
    window_callbacks = std::move(cb);
    auto w = std::make_unique<FakeWindow>();
    window = w.get();
    return std::unique_ptr<WebWindow>(std::move(w));
  }
  Result<void> install_menu_bar(WebWindow&, const std::vector<Menu>&, MenuCallbacks cb) override {
    menu = std::move(cb);
    return {};
  }
  Result<void> create_status_item(const std::vector<MenuItem>& items, std::string_view, std::string_view png,
                                  std::string_view symbolic_svg, std::string_view symbolic_png,
                                  MenuCallbacks cb) override {
    tray_items = items;
    tray_png = png;
    tray_symbolic_svg = symbolic_svg;
    tray_symbolic_png = symbolic_png;
    tray = std::move(cb);
    return {};
  }
  std::mutex tasks_mutex;  // the app's worker threads post here too
  void run_on_main(std::function<void()> task) override {
    std::lock_guard lock(tasks_mutex);
    main_tasks.push_back(std::move(task));
  }
  void on_termination_request(std::function<void()>) override {}
  void drain() {
    for (;;) {
      std::function<void()> t;
      {
        std::lock_guard lock(tasks_mutex);
        if (main_tasks.empty()) return;
        t = std::move(main_tasks.front());
        main_tasks.pop_front();
      }
      t();
    }
  }
  // Runs main-thread tasks until the loop is asked to end, for at most `limit`.
  bool drain_until_quit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!quit_called && std::chrono::steady_clock::now() < end) {
      drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return quit_called;
  }
  void run_loop() override {
    script(*this);
    drain();
  }
  void quit_loop() override { quit_called = true; }
};

TEST(StudioApp, WindowMenusAndTrayBehaveAsADesktopAppShould) {
  FakeDesktop desktop;
  desktop.script = [](FakeDesktop& d) {
    ASSERT_NE(d.window, nullptr);
    EXPECT_EQ(d.config.title, "语帆");
    EXPECT_EQ(d.config.width, 1360);
    EXPECT_EQ(d.config.min_width, 1040);
    EXPECT_EQ(d.config.start_url, "studio://localhost/index.html");
    EXPECT_NE(d.config.init_script.find("__STUDIO_HOST__"), std::string::npos);

    // Close request while not quitting: refused, so the toolkit hides the window.
    EXPECT_FALSE(d.window_callbacks.on_close_request());
    d.window->hide();
    d.window->minimized = true;

    // "我的" in the tray: window back and focused, then the navigate event.
    d.tray.on_item("tray_vault");
    d.drain();
    EXPECT_TRUE(d.window->shown);
    EXPECT_FALSE(d.window->minimized);
    EXPECT_TRUE(d.window->focused);
    ASSERT_FALSE(d.window->scripts.empty());
    EXPECT_NE(d.window->scripts.back().find(R"(__emit("studio://navigate","vault"))"), std::string::npos);

    d.window->hide();
    d.menu.on_item("menu_preferences");
    d.drain();
    EXPECT_TRUE(d.window->shown);
    EXPECT_NE(d.window->scripts.back().find(R"(__emit("studio://open-preferences",null))"), std::string::npos);

    // A page call is answered through the bridge.
    d.window_callbacks.on_message(R"({"id":7,"command":"get_platform_runtime_info","args":{}})");
    EXPECT_NE(d.window->scripts.back().find("__settle(7,true,{\"os\":\"linux\""), std::string::npos);
    d.window_callbacks.on_message(R"({"id":8,"command":"nope"})");
    EXPECT_NE(d.window->scripts.back().find(R"(__settle(8,false,"Command nope not found"))"), std::string::npos);
    d.window_callbacks.on_message("not json");  // ignored

    EXPECT_EQ(d.tray_items.front().label, "打开语帆");
    // The status item gets the embedded glyphs: a PNG and a one-colour SVG,
    // the latter also pre-rendered as a PNG.
    EXPECT_EQ(d.tray_png.substr(1, 3), "PNG");
    EXPECT_NE(d.tray_symbolic_svg.find("<svg"), std::string::npos);
    EXPECT_EQ(d.tray_symbolic_png.substr(1, 3), "PNG");
  };
  StudioApp app(desktop);
  EXPECT_EQ(app.run(), 0);
}

// Quitting tells the page first, so it can write a change it has not saved
// yet; the loop ends when the page answers, or after a wait if it never does.
// The exit flag is process-wide and never reset, so each case runs in a child.
TEST(StudioAppDeathTest, QuitWaitsForThePagesSaveThenEndsTheLoop) {
  const struct {
    const char* name;
    bool page_answers;
    std::chrono::milliseconds within;
  } cases[] = {
      {"the page answers", true, std::chrono::milliseconds(1000)},
      {"the page never answers", false, std::chrono::milliseconds(4000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          FakeDesktop desktop;
          // Ends the child with std::_Exit: the app's workers may still be
          // loading the HTTP module, and exit()'s teardown of statics and
          // loaded libraries would race them.
          desktop.script = [&c](FakeDesktop& d) {
            d.tray.on_quit();
            // The window may close at once, but the loop goes on until the page has saved.
            if (!app_exit_requested() || !d.window_callbacks.on_close_request()) std::_Exit(1);
            d.drain();
            if (d.quit_called) std::_Exit(2);
            if (d.window->scripts.empty() || d.window->scripts.back().find("app-will-quit") == std::string::npos) {
              std::_Exit(3);
            }
            if (c.page_answers) d.window_callbacks.on_message(R"({"id":9,"command":"app_quit_ready","args":{}})");
            std::_Exit(d.drain_until_quit(c.within) ? 0 : 4);
          };
          StudioApp app(desktop);
          app.run();
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace studio::host
