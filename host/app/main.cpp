// Process entry of the studio host.
#include "app/app_identity.h"
#include "app/studio_app.h"
#include "net/development_backend.h"
#include "platform/desktop.h"
#include "platform/system_shell.h"

#include <cstdlib>
#include <iostream>

namespace {

// This build's identity and folders, handed to the platform layer.
studio::host::DesktopIdentity desktop_identity() {
  using namespace studio::host;
  const std::string_view id = identity::kBundleIdentifier;
  const char* devtools = std::getenv("STUDIO_DEVTOOLS");
  return DesktopIdentity{std::string(id),
                         std::string(identity::kProductName),
                         std::string(identity::kVersion),
                         application_data_directory(id) / "webview",
                         application_cache_directory(id),
                         application_runtime_directory(id),
                         devtools != nullptr && *devtools == '1'};
}

}  // namespace

int main(int argc, char** argv) {
  studio::host::remember_process_arguments(argc, argv);
  if (const std::string note = studio::host::use_development_backend_from_environment(); !note.empty()) {
    std::cerr << note << std::endl;
  }
  auto desktop = studio::host::make_desktop(argc, argv, desktop_identity());
  if (!desktop) {
    std::cerr << "Failed to setup app: no display available" << std::endl;
    return 1;
  }
  bool relaunch = false;
  int code = 0;
  {
    studio::host::StudioApp app(*desktop);
    code = app.run();
    relaunch = app.relaunch_requested();
  }
  if (relaunch) {
    studio::host::relaunch_current_process();
    std::cerr << "Failed to restart the application." << std::endl;
    return 1;
  }
  return code;
}
