/*
 * Checks a submission's formData answers against the day's field definitions and picks its main
 * text. checked_form_data checks the shape, names, sizes and types of every answer. Only when
 * complete is set does it also check required fields and minimum lengths. It throws INVALID_BODY
 * naming the field, or returns the answers unchanged. main_text picks the first non-empty answer
 * by a fixed order of preference.
 */
#include "areas/workspace/form_data.h"

#include "server/reply.h"
#include "server/request_body.h"

namespace studio::devserver::workspace {
namespace {

// At most 40 answers and names of at most 64 code points. Strings without a maxLength get 4000
// characters, and lists hold at most 20 options.
constexpr size_t kMaxAnswers = 40;
constexpr size_t kMaxNameChars = 64;
constexpr size_t kDefaultMaxChars = 4000;
constexpr size_t kMaxListItems = 20;

[[noreturn]] void refuse(const std::string& field, const std::string& why) {
  throw ApiError("INVALID_BODY", "formData." + field + " " + why);
}

// A linear search by name. It returns null when no field has that name, so answers under unknown
// names are still accepted with the default limit.
const Json* field_named(const Json& fields, const std::string& name) {
  for (const Json& f : fields) {
    if (string_or(f, "name") == name) return &f;
  }
  return nullptr;
}

// True for an empty or whitespace-only text.
bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// The body decoder's text rules (valid UTF-8, no control characters but
// line breaks and tabs, a length cap), with the field named in the message.
void check_text(const std::string& name, const Json& value, size_t max_chars) {
  const std::string key = "formData." + name;
  (void)Fields(Json{{key, value}}).text(key, max_chars);
}

}  // namespace

Json checked_form_data(const Json* form_data, const Json& form_fields, bool complete) {
  // A missing or null formData is an empty object for a draft but an error for a complete
  // submission.
  if (form_data == nullptr || form_data->is_null()) {
    if (complete) throw ApiError("INVALID_BODY", "缺少 formData");
    return Json::object();
  }
  if (!form_data->is_object()) throw ApiError("INVALID_BODY", "formData 应为对象");
  if (form_data->size() > kMaxAnswers) throw ApiError("INVALID_BODY", "formData 的字段过多");
  for (auto it = form_data->begin(); it != form_data->end(); ++it) {
    const std::string& name = it.key();
    // The name in the message is cut to its first 64 bytes.
    if (name.empty() || code_points(name) > kMaxNameChars) refuse(name.substr(0, 64), "的字段名无效");
    const Json* field = field_named(form_fields, name);
    // The field's maxLength applies when the field is defined; otherwise 4000.
    const size_t max_chars =
        field != nullptr ? static_cast<size_t>(integer_or(*field, "maxLength", kDefaultMaxChars)) : kDefaultMaxChars;
    const Json& v = it.value();
    if (v.is_string()) {
      check_text(name, v, max_chars);
    } else if (v.is_array()) {
      if (v.size() > kMaxListItems) refuse(name, "的选项过多");
      for (const Json& item : v) {
        if (!item.is_string()) refuse(name, "的选项应为文本");
        // Each list option is capped at 200 characters.
        check_text(name, item, 200);
      }
    } else if (!v.is_number() && !v.is_boolean() && !v.is_null()) {
      refuse(name, "的类型无效");
    }
  }
  if (complete) {
    for (const Json& f : form_fields) {
      if (!bool_or(f, "required", false)) continue;
      const std::string name = string_or(f, "name");
      const Json* v = member(*form_data, name);
      // A field counts as answered when it is a non-blank string, any number, a non-empty list or
      // a boolean. A missing or null answer does not count.
      const bool answered = v != nullptr && ((v->is_string() && !blank(v->get<std::string>())) ||
                                             v->is_number() || (v->is_array() && !v->empty()) || v->is_boolean());
      if (!answered) refuse(name, "为必填项");
      const long long min = integer_or(f, "minLength", 0);
      // minLength counts code points and applies only to strings: with minLength 10, "你好" (2 code
      // points) is refused.
      if (v->is_string() && static_cast<long long>(code_points(v->get<std::string>())) < min) {
        refuse(name, "至少需要 " + std::to_string(min) + " 字");
      }
    }
  }
  return *form_data;
}

// The order of preference is: the first non-empty long_text field, then any defined field with a
// non-empty string, then any non-empty string answer in the object's order. The result is "" when
// there is none.
std::string main_text(const Json& form_data, const Json& form_fields) {
  for (const Json& f : form_fields) {
    if (string_or(f, "type") != "long_text") continue;
    const std::string text = string_or(form_data, string_or(f, "name"));
    if (!text.empty()) return text;
  }
  for (const Json& f : form_fields) {
    const std::string text = string_or(form_data, string_or(f, "name"));
    if (!text.empty()) return text;
  }
  for (auto it = form_data.begin(); it != form_data.end(); ++it) {
    if (it.value().is_string() && !it.value().get<std::string>().empty()) return it.value().get<std::string>();
  }
  return "";
}

}  // namespace studio::devserver::workspace
