#include "app/host_commands.h"

#include "app/shell_actions.h"
#include "net/api_proxy.h"

namespace studio::host {

void register_host_commands(CommandRegistry& registry, const HostServices& services) {
  register_shell_commands(registry, system_shell_launcher(), services.restart);
  register_network_commands(registry, services.events);
}

}  // namespace studio::host
