// Numbers of view models written as short decimal text: rounded to six
// decimals, trailing zeros dropped ("0.25", "3", "-1.5"). Scores, angles and
// radii need no more, and this is many times cheaper than a shortest
// round-trip conversion for the hundreds of numbers a map holds.
#pragma once

#include <string>

namespace studio::discover {

std::string decimal_text(double v);

}  // namespace studio::discover
