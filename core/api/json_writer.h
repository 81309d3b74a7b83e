// Writes JSON text straight into a string, for answers too large to build as a
// JSON tree first (a whole track view is some 10 000 values). Output matches
// `Json::dump()`: compact, keys in the order written.
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace studio {

class JsonWriter {
 public:
  explicit JsonWriter(std::size_t reserve = 0) { out_.reserve(reserve); }

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  // The key of the next member; only inside an object.
  JsonWriter& key(std::string_view k);

  JsonWriter& string(std::string_view s);
  JsonWriter& number(double d);
  JsonWriter& boolean(bool b);
  JsonWriter& null();
  // Any JSON value, serialised as `dump()` would.
  JsonWriter& value(const Json& j);
  // Text that already is one JSON value.
  JsonWriter& raw(std::string_view json_text);

  // Shorthands for `key(k)` followed by a value.
  template <typename T>
  JsonWriter& field(std::string_view k, const T& v) {
    key(k);
    return write(v);
  }

  std::string take() { return std::move(out_); }

 private:
  JsonWriter& write(const Json& j) { return value(j); }
  JsonWriter& write(const std::string& s) { return string(s); }
  JsonWriter& write(std::string_view s) { return string(s); }
  JsonWriter& write(const char* s) { return string(s); }
  JsonWriter& write(double d) { return number(d); }
  JsonWriter& write(bool b) { return boolean(b); }

  void separate();
  void append_escaped(std::string_view s);

  std::string out_;
  std::vector<bool> first_;  // per open container: no member written yet
  bool after_key_ = false;
};

}  // namespace studio
