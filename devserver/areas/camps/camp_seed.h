// Demo cohorts for `./studio dev`: every camp runs a cohort that started on
// this week's Monday and one that starts next Monday (China time), made on
// each start when missing, so a learner always finds one to join.
#pragma once

#include "server/services.h"

#include <string>

namespace studio::devserver {

// Creates what is missing; returns the lines to print.
std::string seed_camp_cohorts(Services& services);

}  // namespace studio::devserver
