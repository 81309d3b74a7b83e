/*
 * Holds one process-wide atomic flag that any thread may set and read.
 */
#include "app/exit_flag.h"

#include <atomic>

namespace studio::host {
namespace {
std::atomic<bool> APP_EXIT_REQUESTED{false};
}

void request_app_exit() { APP_EXIT_REQUESTED.exchange(true); }
bool app_exit_requested() { return APP_EXIT_REQUESTED.load(); }

}  // namespace studio::host
