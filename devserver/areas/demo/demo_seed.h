// Demo data for `./studio dev`: a demo account whose password is made at
// random on first start and kept, owner-only, in the data folder (never a
// password built into the program). Printed on the console at each start,
// except by a quiet server, which names the owner-only files instead.
#pragma once

#include "server/services.h"

#include <string>

namespace studio::devserver {

// Creates what is missing; returns the lines to print.
std::string seed_demo_data(Services& services);

}  // namespace studio::devserver
