#include "engine/decimal_text.h"

#include <cmath>
#include <cstdint>

namespace studio::discover {

std::string decimal_text(double v) {
  if (!std::isfinite(v)) return "0";
  constexpr double kScale = 1e6;
  // Beyond this the scaled value no longer fits exactly; such numbers never
  // occur in a view model, but they must still come out as valid JSON.
  if (std::abs(v) >= 9e12) return std::to_string(static_cast<long long>(v));
  const long long scaled = std::llround(v * kScale);
  if (scaled == 0) return "0";
  std::string out;
  unsigned long long mag = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
  if (scaled < 0) out += '-';
  out += std::to_string(mag / 1000000ULL);
  unsigned long long frac = mag % 1000000ULL;
  if (frac != 0) {
    char digits[7];
    for (int i = 5; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + frac % 10);
      frac /= 10;
    }
    int len = 6;
    while (len > 0 && digits[len - 1] == '0') --len;
    out += '.';
    out.append(digits, static_cast<std::size_t>(len));
  }
  return out;
}

}  // namespace studio::discover
