// APP_EXIT_REQUESTED: set by every quit route and by restart, never reset.
#pragma once

namespace studio::host {

void request_app_exit();
bool app_exit_requested();

}  // namespace studio::host
