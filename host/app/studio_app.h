// Application assembly: the main window with the embedded UI, the menu bar,
// the status item, the command registry and the bridge between them.
#pragma once

#include "app/command_registry.h"
#include "app/event_sink.h"
#include "app/self_check.h"
#include "app/worker_pool.h"
#include "platform/desktop.h"
#include "stores/store_context.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace studio::host {

class StudioApp : public EventSink, public TaskRunner {
 public:
  explicit StudioApp(Desktop& desktop);
  ~StudioApp() override;

  // Runs the start-up sequence and the event loop. Returns the exit code;
  // `relaunch_requested()` tells whether a new instance should start.
  int run();
  bool relaunch_requested() const { return relaunch_; }

  void focus_main_window();

  void emit(const std::string& event, const Json& payload) override;
  void run_on_worker(std::function<void()> task) override;
  void run_on_main(std::function<void()> task) override;
  void run_in_order(std::function<void()> task) override;

 private:
  Result<void> setup();
  void on_page_message(const std::string& text);
  void settle(long long id, const CommandResult& result);
  void quit();

  Desktop& desktop_;
  std::unique_ptr<WebWindow> window_;
  void on_endpoint_request(HostRequest request, Responder respond);

  CommandRegistry registry_;
  std::shared_ptr<const StoreContext> stores_;
  WorkerPool pool_;
  WorkerPool store_queue_{1};  // one thread: vault work in the order it came
  std::unique_ptr<MainThreadProbe> probe_;  // benchmarks only
  bool relaunch_ = false;
  // Quitting waits for the page to write its unsaved changes (see quit()).
  bool quitting_ = false;
  std::mutex quit_mutex_;
  std::condition_variable quit_cv_;
  bool page_saved_ = false;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace studio::host
