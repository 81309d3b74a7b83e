// Process entry of the studio host.
#include "app/app_identity.h"
#include "app/studio_app.h"
#include "net/development_backend.h"
#include "platform/desktop.h"
#include "platform/system_shell.h"
#include "update/updater.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// Test builds only (CMake option STUDIO_TEST_AUTOMATION) know these switches:
//   --automation                  WebKit's WebDriver server may drive the window
//   --update-install-folder=DIR   updates install into DIR (a development
//                                 build does not run from an installed bundle)
struct AutomationSwitches {
  bool automation = false;
  std::string update_install_folder;
};

// Outside test-automation builds the arguments are never read, so both switches keep their
// defaults.
AutomationSwitches automation_switches(int argc, char** argv) {
  AutomationSwitches found;
#ifdef STUDIO_TEST_AUTOMATION
  constexpr std::string_view kInstallFolder = "--update-install-folder=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--automation") found.automation = true;
    // Everything after the '=' is the folder, so "--update-install-folder=/tmp/x" gives "/tmp/x".
    // An empty value leaves the folder empty, which main treats as not set.
    if (arg.starts_with(kInstallFolder)) found.update_install_folder = arg.substr(kInstallFolder.size());
  }
#else
  (void)argc;
  (void)argv;
#endif
  return found;
}

// This build's identity and folders, handed to the platform layer.
studio::host::DesktopIdentity desktop_identity(bool automation) {
  using namespace studio::host;
  const std::string_view id = identity::kBundleIdentifier;
  // Devtools turn on when the variable's first character is '1', so "1" and "10" count but "true"
  // does not.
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
  // A non-empty note from the development-backend setup is printed but never stops the launch.
  if (const std::string note = studio::host::use_development_backend_from_environment(); !note.empty()) {
    std::cerr << note << std::endl;
  }
  const AutomationSwitches switches = automation_switches(argc, argv);
#ifdef STUDIO_TEST_AUTOMATION
  if (!switches.update_install_folder.empty()) {
    studio::host::set_install_folder_for_automation(switches.update_install_folder);
  }
#endif
  auto desktop = studio::host::make_desktop(argc, argv, desktop_identity(switches.automation));
  // A null desktop ends the process with code 1 before any app is built.
  if (!desktop) {
    std::cerr << "Failed to setup app: no display available" << std::endl;
    return 1;
  }
  bool relaunch = false;
  int code = 0;
  {
    studio::host::StudioApp app(*desktop);
    code = app.run();
    // Read before the app goes out of scope, since the relaunch decision belongs to the app.
    relaunch = app.relaunch_requested();
  }
  if (relaunch) {
    // Any return from the relaunch call is treated as a failed restart, so the process exits with
    // code 1.
    studio::host::relaunch_current_process();
    std::cerr << "Failed to restart the application." << std::endl;
    return 1;
  }
  return code;
}
