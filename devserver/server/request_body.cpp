/*
 * Turns request bodies into checked values: decode_json_body caps the byte size, treats
 * whitespace-only bodies as an empty object, checks nesting before parsing and requires an object.
 * Fields reads one member at a time through present, which treats null as absent; every refusal
 * goes through bad_field, so each failure is an INVALID_BODY ApiError naming the key. Text reads
 * share checked_text for the type, code-point length and control-character checks.
 */
#include "server/request_body.h"

#include "server/reply.h"

#include <cmath>

namespace studio::devserver {
namespace {

// Marked noreturn so callers need no value after a refusal.
[[noreturn]] void bad_field(std::string_view key, std::string_view what) {
  throw ApiError("INVALID_BODY", "字段 " + std::string(key) + " " + std::string(what) + "。");
}

// Allows line feed, carriage return and tab; refuses other bytes below 0x20 and DEL, while bytes
// of 0x80 and above pass so UTF-8 text is kept.
bool has_forbidden_control(std::string_view text) {
  for (unsigned char c : text) {
    if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7f) return true;
  }
  return false;
}

std::string checked_text(std::string_view key, const Json& v, size_t max_chars) {
  if (!v.is_string()) bad_field(key, "应为文本");
  const std::string& s = v.get_ref<const std::string&>();
  // Length is in code points: "分块" counts as 2 though it is 6 bytes.
  if (code_points(s) > max_chars) bad_field(key, "超出长度上限 " + std::to_string(max_chars));
  if (has_forbidden_control(s)) bad_field(key, "含有不允许的控制字符");
  return s;
}

}  // namespace

size_t code_points(std::string_view text) {
  size_t n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx), i.e. one per lead byte.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Stops at the lead byte of code point n+1, so the nth code point's continuation bytes are kept:
// "分块x" with n = 1 gives the 3 bytes of "分"; n = 0 gives "".
std::string first_code_points(std::string_view text, size_t n) {
  size_t end = 0, seen = 0;
  while (end < text.size()) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
      if (seen == n) break;
      ++seen;
    }
    ++end;
  }
  return std::string(text.substr(0, end));
}

Json decode_json_body(std::string_view body, size_t max_bytes) {
  // The cap is checked in bytes before any scanning.
  if (body.size() > max_bytes) throw ApiError("PAYLOAD_TOO_LARGE");
  size_t start = 0;
  while (start < body.size() && (body[start] == ' ' || body[start] == '\n' || body[start] == '\r' || body[start] == '\t')) {
    ++start;
  }
  if (start == body.size()) return Json::object();
  // Nesting is checked before parsing so deeply nested input never reaches the parser.
  if (json_nesting_exceeds(body, kMaxBodyDepth)) throw ApiError("INVALID_BODY", "请求内容嵌套过深。");
  // With exceptions off, a parse failure yields a discarded value instead of throwing.
  Json parsed = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) throw ApiError("INVALID_BODY", "请求内容不是有效的 JSON。");
  if (!parsed.is_object()) throw ApiError("INVALID_BODY", "请求内容应为 JSON 对象。");
  return parsed;
}

const Json* Fields::present(std::string_view key) const {
  const Json* v = member(object_, key);
  // A null member is treated exactly like a missing one.
  return (v == nullptr || v->is_null()) ? nullptr : v;
}

std::string Fields::text(std::string_view key, size_t max_chars) const {
  const Json* v = present(key);
  if (v == nullptr) bad_field(key, "缺失");
  return checked_text(key, *v, max_chars);
}

std::optional<std::string> Fields::optional_text(std::string_view key, size_t max_chars) const {
  const Json* v = present(key);
  if (v == nullptr) return std::nullopt;
  return checked_text(key, *v, max_chars);
}

long long Fields::integer(std::string_view key, long long min, long long max) const {
  auto v = optional_integer(key, min, max);
  if (!v) bad_field(key, "缺失");
  return *v;
}

std::optional<long long> Fields::optional_integer(std::string_view key, long long min, long long max) const {
  const Json* v = present(key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_number()) bad_field(key, "应为整数");
  long long n = 0;
  // Non-negative integers are compared with max before the cast, so a value above LLONG_MAX is
  // refused instead of wrapping negative.
  if (v->is_number_unsigned()) {
    const auto u = v->get<unsigned long long>();
    if (u > static_cast<unsigned long long>(max)) bad_field(key, "超出范围");
    n = static_cast<long long>(u);
  } else if (v->is_number_integer()) {
    n = v->get<long long>();
  } else {
    const double d = v->get<double>();
    // A float passes only when whole and in range: 3.0 becomes 3, 3.5 or NaN is refused; the range
    // check precedes the cast.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(min) || d > static_cast<double>(max)) {
      bad_field(key, "应为范围内的整数");
    }
    n = static_cast<long long>(d);
  }
  // Final check covers every branch, e.g. an unsigned value below a positive min.
  if (n < min || n > max) bad_field(key, "超出范围");
  return n;
}

std::optional<double> Fields::optional_number(std::string_view key, double min, double max) const {
  const Json* v = present(key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_number()) bad_field(key, "应为数字");
  const double d = v->get<double>();
  if (!std::isfinite(d) || d < min || d > max) bad_field(key, "超出范围");
  return d;
}

std::optional<bool> Fields::optional_boolean(std::string_view key) const {
  const Json* v = present(key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_boolean()) bad_field(key, "应为布尔值");
  return v->get<bool>();
}

const Json& Fields::array(std::string_view key, size_t max_items) const {
  // A static empty array gives absent members a reference that outlives the call.
  static const Json empty = Json::array();
  const Json* v = present(key);
  if (v == nullptr) return empty;
  if (!v->is_array()) bad_field(key, "应为数组");
  if (v->size() > max_items) bad_field(key, "条目过多（上限 " + std::to_string(max_items) + "）");
  return *v;
}

const Json* Fields::optional_object(std::string_view key) const {
  const Json* v = present(key);
  if (v == nullptr) return nullptr;
  if (!v->is_object()) bad_field(key, "应为对象");
  return v;
}

std::vector<std::string> Fields::text_list(std::string_view key, size_t max_items, size_t max_chars) const {
  std::vector<std::string> out;
  // Each item is checked with the array's key in the message; a non-text item refuses the whole
  // list.
  for (const auto& item : array(key, max_items)) out.push_back(checked_text(key, item, max_chars));
  return out;
}

}  // namespace studio::devserver
