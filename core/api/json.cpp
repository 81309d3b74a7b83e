/*
 * Implements the JSON reading helpers. A bracket-depth scan runs before the library parser, which
 * is called with exceptions off. The typed readers all look the key up through `member` and return
 * the caller's fallback when the key is absent or holds the wrong type.
 */
#include "api/json.h"

#include <limits>

namespace studio {

// Brackets inside quoted strings are not counted, and the scan stops at the first bracket that
// goes past `limit`. With the default 512, the 513th unclosed '[' returns true.
bool json_nesting_exceeds(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::optional<Json> parse_json(std::string_view text) {
  if (json_nesting_exceeds(text)) return std::nullopt;
  // With exceptions off, a syntax error gives a discarded value instead of throwing. No parser
  // callback is installed.
  Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

// Anything that is not an object, arrays included, has no members and gives null.
const Json* member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

std::string string_or(const Json& obj, std::string_view key, std::string_view fallback) {
  const Json* v = member(obj, key);
  // Only JSON strings count; a number such as 3 gives the fallback, not "3".
  return is_text(v) ? v->get<std::string>() : std::string(fallback);
}

std::optional<std::string> optional_string(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  if (!is_text(v)) return std::nullopt;
  return v->get<std::string>();
}

double number_or(const Json& obj, std::string_view key, double fallback) {
  const Json* v = member(obj, key);
  if (v == nullptr || !v->is_number()) return fallback;
  double d = v->get<double>();
  // Non-finite doubles also give the fallback.
  return std::isfinite(d) ? d : fallback;
}

long long integer_or(const Json& obj, std::string_view key, long long fallback) {
  const Json* v = member(obj, key);
  if (v == nullptr || !v->is_number()) return fallback;
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  // Unsigned values are checked first because they can exceed the signed range. For example,
  // 18446744073709551615 saturates to kMax.
  if (v->is_number_unsigned()) {
    const auto u = v->get<unsigned long long>();
    return u > static_cast<unsigned long long>(kMax) ? kMax : static_cast<long long>(u);
  }
  // Signed integers are stored as long long already and are returned exactly.
  if (v->is_number_integer()) return v->get<long long>();
  const double d = v->get<double>();
  if (!std::isfinite(d)) return fallback;
  // Out-of-range conversions are undefined; saturate instead.
  if (d >= 9.2233720368547758e18) return kMax;
  if (d <= -9.2233720368547758e18) return kMin;
  return static_cast<long long>(d);
}

bool bool_or(const Json& obj, std::string_view key, bool fallback) {
  const Json* v = member(obj, key);
  return (v != nullptr && v->is_boolean()) ? v->get<bool>() : fallback;
}

const Json& object_or_empty(const Json& obj, std::string_view key) {
  // A static empty value lets the function return a reference even when the member is missing.
  static const Json empty = Json::object();
  const Json* v = member(obj, key);
  return (v != nullptr && v->is_object()) ? *v : empty;
}

const Json& array_or_empty(const Json& obj, std::string_view key) {
  static const Json empty = Json::array();
  const Json* v = member(obj, key);
  return (v != nullptr && v->is_array()) ? *v : empty;
}

}  // namespace studio
