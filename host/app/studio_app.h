// Application assembly: the main window with the embedded UI, the menu bar,
// the status item, the command registry and the bridge between them.
#pragma once

#include "app/command_registry.h"
#include "app/event_sink.h"
#include "app/worker_pool.h"
#include "platform/desktop.h"

#include <chrono>
#include <memory>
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

 private:
  Result<void> setup();
  void on_page_message(const std::string& text);
  void settle(long long id, const CommandResult& result);
  void quit();

  Desktop& desktop_;
  std::unique_ptr<WebWindow> window_;
  CommandRegistry registry_;
  WorkerPool pool_;
  bool relaunch_ = false;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace studio::host
