// Clamping numbers into range and trimming white space: the small helpers
// every reader of outside values needs, kept in one place so that every
// reader clamps and trims the same way.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace studio {

// A value in [0, 1]. NaN and the infinities give 0: a signal that cannot be
// read carries nothing.
inline double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// The whole part of a double, saturated to the integers a JSON number holds
// exactly (±(2^53 − 1)); NaN and the infinities give 0. Converting a larger
// double to an integer directly would be undefined.
inline long long saturated_integer(double v) {
  constexpr double kLimit = 9007199254740991.0;
  if (!std::isfinite(v)) return 0;
  return static_cast<long long>(std::clamp(std::trunc(v), -kLimit, kLimit));
}

// ASCII white space: space, \t, \n, \v, \f and \r (std::isspace in the "C"
// locale, without depending on the current locale).
inline bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// `s` without leading and trailing ASCII white space.
inline std::string_view trim_view(std::string_view s) {
  while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

inline std::string trim_text(std::string_view s) { return std::string(trim_view(s)); }

}  // namespace studio
