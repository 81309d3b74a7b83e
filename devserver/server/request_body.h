// Request-body decoding: the size cap, JSON parsing with a nesting cap, and
// typed reads of fields. Every failure is an ApiError with a documented code
// (PAYLOAD_TOO_LARGE, INVALID_BODY), so no outside text can crash a handler
// or reach storage unchecked.
#pragma once

#include "api/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studio::devserver {

inline constexpr size_t kMaxBodyBytes = 1u << 20;  // 1 MiB
inline constexpr int kMaxBodyDepth = 64;

// An empty body is an empty object; any other body must be one JSON object.
Json decode_json_body(std::string_view body, size_t max_bytes = kMaxBodyBytes);

// Typed reads of one JSON object's members. Required reads fail with
// INVALID_BODY naming the field; optional reads take absent and null as
// "not given" but still refuse a wrong type. Texts are limited in length
// (in code points) and must not contain control characters other than
// line breaks and tabs.
class Fields {
 public:
  explicit Fields(const Json& object) : object_(object) {}

  std::string text(std::string_view key, size_t max_chars = 200) const;
  std::optional<std::string> optional_text(std::string_view key, size_t max_chars = 200) const;
  long long integer(std::string_view key, long long min, long long max) const;
  std::optional<long long> optional_integer(std::string_view key, long long min, long long max) const;
  std::optional<double> optional_number(std::string_view key, double min, double max) const;
  std::optional<bool> optional_boolean(std::string_view key) const;
  // An array (absent or null: empty), at most `max_items` long.
  const Json& array(std::string_view key, size_t max_items) const;
  // An object member (absent or null: nullptr).
  const Json* optional_object(std::string_view key) const;
  // A list of texts, each limited like text().
  std::vector<std::string> text_list(std::string_view key, size_t max_items, size_t max_chars = 200) const;

  const Json& json() const { return object_; }

 private:
  const Json* present(std::string_view key) const;
  const Json& object_;
};

// Length in code points of valid UTF-8 text.
size_t code_points(std::string_view text);
// The first `n` code points of valid UTF-8 text.
std::string first_code_points(std::string_view text, size_t n);

}  // namespace studio::devserver
