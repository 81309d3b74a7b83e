// Registers the six local-store commands: sessions and exports on the main
// thread, vault files in order off it.
#pragma once

#include "app/command_registry.h"
#include "stores/store_context.h"

#include <memory>

namespace studio::host {

void register_store_commands(CommandRegistry& registry, std::shared_ptr<const StoreContext> ctx);

}  // namespace studio::host
