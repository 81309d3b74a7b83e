/*
 * Builds the full host command set by calling each subsystem's registrar in turn, then adding
 * app_quit_ready itself. Store commands fall back to the system store context when no stores are
 * given.
 */
#include "app/host_commands.h"

#include "app/shell_actions.h"
#include "net/api_proxy.h"
#include "stores/store_commands.h"
#include "update/updater.h"

namespace studio::host {

void register_host_commands(CommandRegistry& registry, const HostServices& services) {
  register_shell_commands(registry, system_shell_launcher(), services.restart);
  register_network_commands(registry, services.events);
  register_update_commands(registry, services.events);
  register_store_commands(registry, services.stores ? services.stores : system_store_context());
  // The page's answer to the "app-will-quit" event, once its unsaved changes are written.
  registry.add({"app_quit_ready", {}, RunsOn::Main, [ready = services.quit_ready](const Args&) {
                  // An empty quit_ready, as tools pass, still answers success.
                  if (ready) ready();
                  return CommandResult::success();
                }});
}

}  // namespace studio::host
