/*
 * Tells why JSON text fails to parse without echoing any of it. A SAX handler that accepts every
 * event makes sax_parse only check syntax, without building a value. On the first error the
 * handler stores a cleaned message kind and the byte offset, then stops the parse. json_fault
 * turns the offset into a line and column and appends them to the kind.
 */
#include "net/json_fault.h"

#include <nlohmann/json.hpp>

namespace studio::host {
namespace {

using Json = nlohmann::json;

// Accepts every value; keeps the first fault.
class FaultSax : public nlohmann::json_sax<Json> {
 public:
  // Every event returns true and stores nothing, so parsing runs on until an error.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  // Returning false stops at the first error, so only one fault is kept.
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) override {
    fault = kind_of(e);
    position = byte;
    return false;
  }

  std::string fault;
  std::size_t position = 0;

 private:
  // The library's text between its position prefix and the excerpt.
  static std::string kind_of(const nlohmann::detail::exception& e) {
    if (e.id == 406) return "number overflow";  // its message repeats the number
    std::string_view what = e.what();
    if (auto bracket = what.find("] "); bracket != std::string_view::npos) what.remove_prefix(bracket + 2);
    if (what.rfind("parse error", 0) == 0) {
      if (auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    if (auto excerpt = what.find("; last read"); excerpt != std::string_view::npos) what = what.substr(0, excerpt);
    return std::string(what);
  }
};

}  // namespace

std::string json_fault(std::string_view text) {
  FaultSax sax;
  // sax_parse is true only when the whole text parses, and the empty result then means no fault.
  if (Json::sax_parse(text.begin(), text.end(), &sax)) return {};
  // Line and column as the library counts them (columns in bytes, from 1).
  std::size_t line = 1, column = 0;
  for (std::size_t i = 0; i < sax.position && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  // Fallback for when the handler was never called with a kind.
  if (sax.fault.empty()) sax.fault = "syntax error";
  return sax.fault + " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace studio::host
