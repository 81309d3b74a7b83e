// Process entry of the studio host.
#include "app/studio_app.h"
#include "platform/desktop.h"
#include "platform/system_shell.h"

#include <iostream>

int main(int argc, char** argv) {
  studio::host::remember_process_arguments(argc, argv);
  auto desktop = studio::host::make_desktop(argc, argv);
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
