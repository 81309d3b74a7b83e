/*
 * Implements a streaming JSON writer. Every method that writes a value or key first calls
 * `separate`, which decides whether a comma is needed. It uses a stack with one "nothing written
 * yet" flag per open container and a flag set by `key`, so the value after a key gets no comma.
 * Containers push a flag when they begin and pop it when they end, so every begin needs a matching
 * end.
 */
#include "api/json_writer.h"

#include <cstdint>

namespace studio {

void JsonWriter::separate() {
  // A value right after its key follows the colon directly. Elsewhere a comma goes in before every
  // member but the first, and at top level, with an empty stack, nothing is added.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::begin_object() {
  separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  // A closing bracket is never preceded by a comma, so `separate` is not called. This requires a
  // matching begin_object.
  out_ += '}';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_ += ']';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view k) {
  separate();
  append_escaped(k);
  out_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view s) {
  separate();
  append_escaped(s);
  return *this;
}

// Numbers go through Json so that floating-point formatting is exactly dump's own.
JsonWriter& JsonWriter::number(double d) { return value(Json(d)); }

JsonWriter& JsonWriter::boolean(bool b) {
  separate();
  out_ += b ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::value(const Json& j) {
  if (j.is_string()) return string(j.get_ref<const std::string&>());
  if (j.is_null()) return null();
  if (j.is_boolean()) return boolean(j.get<bool>());
  separate();
  if (j.is_number_integer()) {
    // The unsigned branch keeps values above the int64 range, such as 18446744073709551615, exact.
    out_ += j.is_number_unsigned() ? std::to_string(j.get<std::uint64_t>())
                                   : std::to_string(j.get<std::int64_t>());
    return *this;
  }
  // What remains (floating-point numbers, arrays and objects) is dumped with invalid UTF-8
  // replaced, as `call` does.
  out_ += j.dump(-1, ' ', false, Json::error_handler_t::replace);
  return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json_text) {
  separate();
  // The text is copied without any check; the caller must supply exactly one JSON value.
  out_ += json_text;
  return *this;
}

// Escapes as nlohmann's serialiser does: quote, backslash and control
// characters; other bytes (UTF-8 of already-validated text) pass through.
void JsonWriter::append_escaped(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += '"';
  // Bytes that need no escaping are copied in blocks between escapes rather than one at a time.
  std::size_t run = 0;  // start of the pending unescaped run
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Bytes 0x80 and above pass through unchanged, so multi-byte UTF-8 is copied as it is.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out_.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        out_ += "\\u00";
        out_ += kHex[c >> 4];
        out_ += kHex[c & 0xF];
    }
  }
  out_.append(s.data() + run, s.size() - run);
  out_ += '"';
}

}  // namespace studio
