// Every host command, registered in one place. Each subsystem contributes a
// `register_*_commands` function.
#pragma once

#include "app/command_registry.h"
#include "app/event_sink.h"
#include "stores/store_context.h"

#include <functional>
#include <memory>

namespace studio::host {

struct HostServices {
  EventSink* events = nullptr;           // host events to the page
  std::function<bool()> restart;         // restart_app
  std::function<void()> quit_ready;      // app_quit_ready: the page has saved before quitting
  std::shared_ptr<const StoreContext> stores;  // the system's when null
};

void register_host_commands(CommandRegistry& registry, const HostServices& services);

}  // namespace studio::host
