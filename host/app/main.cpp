// Process entry of the studio host.
#include "app/app_identity.h"
#include "app/studio_app.h"
#include "net/development_backend.h"
#include "platform/desktop.h"
#include "platform/system_shell.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

// `--automation` lets WebKit's WebDriver server drive the window. Only test
// builds (CMake option STUDIO_TEST_AUTOMATION) know the switch.
bool automation_requested(int argc, char** argv) {
#ifdef STUDIO_TEST_AUTOMATION
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") return true;
  }
#else
  (void)argc;
  (void)argv;
#endif
  return false;
}

// This build's identity and folders, handed to the platform layer.
studio::host::DesktopIdentity desktop_identity(bool automation) {
  using namespace studio::host;
  const std::string_view id = identity::kBundleIdentifier;
  const char* devtools = std::getenv("STUDIO_DEVTOOLS");
  return DesktopIdentity{std::string(id),
                         std::string(identity::kProductName),
                         std::string(identity::kVersion),
                         application_data_directory(id) / "webview",
                         application_cache_directory(id),
                         application_runtime_directory(id),
                         devtools != nullptr && *devtools == '1',
                         automation};
}

}  // namespace

int main(int argc, char** argv) {
  studio::host::remember_process_arguments(argc, argv);
  if (const std::string note = studio::host::use_development_backend_from_environment(); !note.empty()) {
    std::cerr << note << std::endl;
  }
  const bool automation = automation_requested(argc, argv);
  auto desktop = studio::host::make_desktop(argc, argv, desktop_identity(automation));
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
