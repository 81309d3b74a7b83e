/*
 * Implements the rules of a camp homework form in which the primary field takes its answer from
 * the editor's main text and every other field takes its answer from the form draft. answer_of
 * applies this convention consistently for completeness, composition and validation. A schema that
 * is not an array counts as having no fields, and then the main text alone is the answer, stored
 * under reflection. Numbers are read through to_number, which mirrors JavaScript's Number for
 * decimal text, and printed through js_number. active_branch_field matches a selector's chosen
 * option against the labels of optional text fields and falls back to the option's position.
 */
#include "camps/camp_forms.h"

#include "client/unicode_text.h"
#include "engine/learner_records.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace studio::camps {
namespace {

// A type that is absent or rejected by is_text makes the field a plain text field.
std::string field_type(const Json& field) {
  const Json* t = member(field, "type");
  return is_text(t) ? t->get<std::string>() : "text";
}

std::string field_name(const Json& field) { return string_or(field, "name"); }

std::string field_label(const Json& field) {
  const std::string label = std::string(text::trim(string_or(field, "label")));
  return label.empty() ? field_name(field) : label;
}

bool required(const Json& field) { return bool_or(field, "required", false); }

// The static empty array provides a reference that outlives the call, so loops over a non-array
// schema run zero times.
const Json& fields_of(const Json& fields) {
  static const Json kNone = Json::array();
  return fields.is_array() ? fields : kNone;
}

// The answer of a field: the main text for the primary field, else the draft's.
const Json* answer_of(const FormInput& in, const Json& field, const Json* primary, const Json& main_json) {
  // The primary field is selected by identity, not by name, so primary must have been taken from
  // the same fields document. A null draft value counts as absent.
  if (primary == &field) return &main_json;
  const Json* v = member(in.form_draft, field_name(field));
  return (v == nullptr || v->is_null()) ? nullptr : v;
}

// Any non-null value that is not a string counts as answered, including false and 0, so callers
// must check whether a checkbox is actually true.
bool answered(const Json* v) {
  if (v == nullptr || v->is_null()) return false;
  return !v->is_string() || !text::is_blank(v->get_ref<const std::string&>());
}

bool non_blank_text(const Json* v) {
  return v != nullptr && v->is_string() && !text::is_blank(v->get_ref<const std::string&>());
}

// JavaScript's Number(value), for the values a form holds; nullopt for NaN.
std::optional<double> to_number(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  if (!v.is_string()) return std::nullopt;
  const std::string s(text::trim(v.get_ref<const std::string&>()));
  // Blank text converts to 0, as in Number. Examples: " 3.5 " gives 3.5, ".5" and "5." are
  // accepted, "." and "1e" give nullopt, and "0x10" stops at x and is rejected.
  if (s.empty()) return 0.0;
  // Only plain decimal notation (strtod would also take hex floats and "nan").
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  std::size_t mantissa = 0;
  while (i < s.size() && text::is_digit(s[i])) ++i, ++mantissa;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && text::is_digit(s[i])) ++i, ++mantissa;
  }
  if (mantissa == 0) return std::nullopt;  // also "Infinity": never finite
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < s.size() && text::is_digit(s[i])) ++i, ++exp;
    if (exp == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // This is reached only after the whole string matched the decimal grammar. A huge exponent can
  // still produce infinity, which finite_number rejects.
  return std::strtod(s.c_str(), nullptr);
}

std::optional<double> finite_number(const Json& v) {
  auto n = to_number(v);
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return n;
}

// A number as JavaScript prints it.
std::string number_text(double d) { return js_number(d).dump(); }

struct Option {
  std::string value;
  std::string label;
};

// A string option uses the same text as value and label. Object options without a text value are
// skipped, and a blank label falls back to the value.
std::vector<Option> options_of(const Json& field) {
  std::vector<Option> out;
  for (const Json& o : array_or_empty(field, "options")) {
    if (o.is_string()) {
      out.push_back({o.get<std::string>(), o.get<std::string>()});
    } else if (o.is_object()) {
      const Json* v = member(o, "value");
      if (!is_text(v)) continue;
      const std::string label = string_or(o, "label");
      out.push_back({v->get<std::string>(), label.empty() ? v->get<std::string>() : label});
    }
  }
  return out;
}

std::string bracket(const Json& field) { return "【" + field_label(field) + "】"; }

std::string quoted(const Json& field) { return "「" + field_label(field) + "」"; }

Json fail(std::string message) { return Json{{"ok", false}, {"error", std::move(message)}}; }

bool is_select(const Json& field) { return field_type(field) == "select"; }

// Apart from the two exact names, any select whose lowercased name contains track, branch or age
// qualifies, so a name such as stage also matches.
bool is_branch_selector(const Json& field) {
  if (!is_select(field)) return false;
  const std::string name = field_name(field);
  if (name == "childAgeTrack" || name == "scenarioTrack") return true;
  const std::string lower = text::ascii_lower(name);
  return lower.find("track") != std::string::npos || lower.find("branch") != std::string::npos ||
         lower.find("age") != std::string::npos;
}

// Letters and digits in any script: ASCII ones, and every other character
// outside the white-space and punctuation blocks.
bool is_letter_or_digit(char32_t cp) {
  if (cp < 0x80) return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
  if (text::is_js_space(cp)) return false;
  if ((cp >= 0xA1 && cp <= 0xBF) || cp == 0xD7 || cp == 0xF7) return false;
  if (cp >= 0x2000 && cp <= 0x2BFF) return false;  // punctuation, arrows, symbols
  if (cp >= 0x3000 && cp <= 0x303F) return false;  // CJK punctuation
  if ((cp >= 0xFF01 && cp <= 0xFF0F) || (cp >= 0xFF1A && cp <= 0xFF20) || (cp >= 0xFF3B && cp <= 0xFF40) ||
      (cp >= 0xFF5B && cp <= 0xFF65)) {
    return false;  // full-width punctuation
  }
  return cp != 0xFFFD;
}

// Runs of letters and digits, a run optionally joined to a second by one of
// "-", "–", "—", "~".
std::vector<std::string> letter_runs(std::string_view s) {
  // Example: "Ages 3-6 (early)" yields "Ages", "3-6" and "early". A joiner that is not followed by
  // a letter or digit, as in "3- x", leaves the run as "3", and the joiner is skipped afterwards.
  std::vector<std::string> runs;
  std::size_t i = 0;
  auto run_end = [&](std::size_t at) {
    while (at < s.size()) {
      const text::Decoded d = text::decode_at(s, at);
      if (!is_letter_or_digit(d.cp)) break;
      at += d.bytes;
    }
    return at;
  };
  while (i < s.size()) {
    const text::Decoded d = text::decode_at(s, i);
    if (!is_letter_or_digit(d.cp)) {
      i += d.bytes;
      continue;
    }
    std::size_t end = run_end(i);
    if (end < s.size()) {
      const text::Decoded joint = text::decode_at(s, end);
      if (joint.cp == '-' || joint.cp == 0x2013 || joint.cp == 0x2014 || joint.cp == '~') {
        const std::size_t second = run_end(end + joint.bytes);
        if (second > end + joint.bytes) end = second;
      }
    }
    runs.emplace_back(s.substr(i, end - i));
    i = end;
  }
  return runs;
}

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
  // Searching resumes after the inserted text, so a replacement that contains from cannot loop.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

}  // namespace

bool is_text_like_type(const Json& field) {
  const std::string t = field_type(field);
  return t == "text" || t == "textarea" || t == "long_text";
}

// Example: if an optional text field comes before a required textarea, the textarea is primary.
// When no text-like field is required, the first text-like field is primary.
const Json* primary_field(const Json& fields) {
  const Json* first_text = nullptr;
  for (const Json& f : fields_of(fields)) {
    if (!f.is_object() || !is_text_like_type(f)) continue;
    if (required(f)) return &f;
    if (first_text == nullptr) first_text = &f;
  }
  return first_text;
}

bool form_has_any_text(const FormInput& in) {
  if (!text::is_blank(in.main)) return true;
  const Json* primary = primary_field(in.fields);
  for (const Json& f : fields_of(in.fields)) {
    // The primary field's draft entry is skipped because the main text, already checked above,
    // stands for it.
    if (&f == primary || !f.is_object() || !is_text_like_type(f)) continue;
    if (non_blank_text(member(in.form_draft, field_name(f)))) return true;
  }
  return false;
}

bool form_is_complete(const FormInput& in) {
  const Json& fields = fields_of(in.fields);
  if (fields.empty()) return !text::is_blank(in.main);
  const Json* primary = primary_field(fields);
  const Json main_json = std::string(in.main);
  bool has_text_fields = false;
  bool some_text = false;
  for (const Json& f : fields) {
    if (!f.is_object()) continue;
    const Json* v = answer_of(in, f, primary, main_json);
    if (is_text_like_type(f)) {
      has_text_fields = true;
      if (non_blank_text(v)) some_text = true;
    }
    if (!required(f)) continue;
    if (!answered(v)) return false;
    const std::string t = field_type(f);
    // A required checkbox needs literal true, a required select needs a string equal to some
    // option value, and a required number needs a finite conversion. Any other required type only
    // needs an answer.
    if (t == "boolean" || t == "checkbox") {
      if (!v->is_boolean() || !v->get<bool>()) return false;
    } else if (t == "select") {
      bool found = false;
      for (const auto& o : options_of(f)) found = found || (v->is_string() && v->get<std::string>() == o.value);
      if (!found) return false;
    } else if (t == "number") {
      if (!finite_number(*v)) return false;
    }
  }
  // When the schema has any text-like field, at least one of them must hold non-blank text. A
  // schema with only non-text fields skips this check.
  return !has_text_fields || some_text;
}

std::string compose_form_text(const FormInput& in) {
  const Json& fields = fields_of(in.fields);
  const std::string trimmed_main(text::trim(in.main));
  if (fields.empty()) return trimmed_main;
  const Json* primary = primary_field(fields);
  const Json main_json = std::string(in.main);
  std::vector<std::string> pieces;
  // When the form has a single text-like field, its text is emitted without the bracketed label
  // header. All other pieces are prefixed by their label in brackets and joined with blank lines.
  const bool single_text_field = fields.size() == 1 && fields[0].is_object() && is_text_like_type(fields[0]);
  for (const Json& f : fields) {
    if (!f.is_object()) continue;
    const Json* v = answer_of(in, f, primary, main_json);
    if (!answered(v)) continue;
    const std::string t = field_type(f);
    // The shown value is the matching option's label, else the raw string, else the JSON dump of a
    // value that is not a string.
    if (t == "select") {
      std::string shown = v->is_string() ? v->get<std::string>() : v->dump();
      for (const auto& o : options_of(f)) {
        if (v->is_string() && o.value == v->get<std::string>()) shown = o.label;
      }
      pieces.push_back(bracket(f) + shown);
    } else if (t == "checkbox" || t == "boolean") {
      // Only a true checkbox contributes a piece, as a fixed text after its label. A false
      // checkbox is answered but omitted.
      if (v->is_boolean() && v->get<bool>()) pieces.push_back(bracket(f) + "已确认");
    } else if (t == "number") {
      if (auto n = finite_number(*v)) pieces.push_back(bracket(f) + number_text(*n));
    } else if (is_text_like_type(f) && v->is_string()) {
      const std::string body(text::trim(v->get_ref<const std::string&>()));
      pieces.push_back(single_text_field && pieces.empty() ? body : bracket(f) + "\n" + body);
    }
  }
  // When no field produced a piece, the trimmed main text is returned even though the schema has
  // fields.
  if (pieces.empty()) return trimmed_main;
  std::string out;
  for (const auto& p : pieces) {
    if (!out.empty()) out += "\n\n";
    out += p;
  }
  return out;
}

// Candidates are tried in order: the primary field's value, then the reflection and content keys,
// then any text-like field with non-blank text, then the first non-blank string in form_data's
// iteration order.
std::optional<std::string> extract_form_text(const Json& fields, const Json& form_data) {
  if (!form_data.is_object()) return std::nullopt;
  if (const Json* primary = primary_field(fields)) {
    if (const Json* v = member(form_data, field_name(*primary)); is_text(v)) return v->get<std::string>();
  }
  for (const char* key : {"reflection", "content"}) {
    if (const Json* v = member(form_data, key); is_text(v)) return v->get<std::string>();
  }
  for (const Json& f : fields_of(fields)) {
    if (!f.is_object() || !is_text_like_type(f)) continue;
    if (const Json* v = member(form_data, field_name(f)); non_blank_text(v)) return v->get<std::string>();
  }
  for (auto it = form_data.begin(); it != form_data.end(); ++it) {
    if (non_blank_text(&it.value())) return it.value().get<std::string>();
  }
  return std::nullopt;
}

Json validate_form_submission(const FormInput& in) {
  const Json& fields = fields_of(in.fields);
  if (fields.empty()) {
    const std::string trimmed(text::trim(in.main));
    if (trimmed.empty()) return fail("请先写下今天的作业内容后再提交。");
    return Json{{"ok", true}, {"formData", Json{{"reflection", trimmed}}}};
  }
  const Json* primary = primary_field(fields);
  const Json main_json = std::string(in.main);
  Json data = Json::object();
  bool has_text_fields = false;
  bool some_text = false;
  for (const Json& f : fields) {
    if (!f.is_object()) continue;
    const std::string name = field_name(f);
    const std::string t = field_type(f);
    const bool text_like = is_text_like_type(f);
    has_text_fields = has_text_fields || text_like;
    const Json* v = answer_of(in, f, primary, main_json);
    // An unanswered required field fails at once, while an unanswered optional field is skipped.
    // An unsupported field type therefore fails only when it is answered.
    if (!answered(v)) {
      if (required(f)) return fail("请填写" + quoted(f) + "后再提交。");
      continue;
    }
    if (text_like) {
      if (!v->is_string()) return fail(quoted(f) + "需要填写文本。");
      const std::string value(text::trim(v->get_ref<const std::string&>()));
      // Lengths are counted in UTF-16 code units of the trimmed text and compared as doubles. For
      // example, a 3-unit answer with minLength 5 fails.
      const auto length = static_cast<long long>(text::utf16_length(value));
      if (const Json* min = member(f, "minLength"); min != nullptr && min->is_number() && length < min->get<double>()) {
        return fail(quoted(f) + "至少需要 " + number_text(min->get<double>()) + " 个字符。");
      }
      if (const Json* max = member(f, "maxLength"); max != nullptr && max->is_number() && length > max->get<double>()) {
        return fail(quoted(f) + "不能超过 " + number_text(max->get<double>()) + " 个字符。");
      }
      some_text = some_text || !value.empty();
      data[name] = value;
    } else if (t == "number") {
      auto n = finite_number(*v);
      if (!n) return fail(quoted(f) + "需要填写有效数字。");
      if (const Json* min = member(f, "min"); min != nullptr && min->is_number() && *n < min->get<double>()) {
        return fail(quoted(f) + "不能小于 " + number_text(min->get<double>()) + "。");
      }
      if (const Json* max = member(f, "max"); max != nullptr && max->is_number() && *n > max->get<double>()) {
        return fail(quoted(f) + "不能大于 " + number_text(max->get<double>()) + "。");
      }
      // Storing the converted value means a draft string such as "4" is saved as a number.
      data[name] = js_number(*n);
    } else if (t == "checkbox" || t == "boolean") {
      if (!v->is_boolean()) return fail(quoted(f) + "需要勾选确认。");
      // An optional checkbox may be false and is stored as false, while a required checkbox must
      // be true.
      if (required(f) && !v->get<bool>()) return fail("请勾选确认" + quoted(f) + "。");
      data[name] = *v;
    } else if (t == "select") {
      if (!v->is_string()) return fail("请选择" + quoted(f) + "。");
      bool found = false;
      for (const auto& o : options_of(f)) found = found || o.value == v->get<std::string>();
      if (!found) return fail(quoted(f) + "的选项无效，请重新选择。");
      data[name] = *v;
    } else {
      return fail("课程表单包含暂不支持的字段类型「" + t + "」。");
    }
  }
  // Fails when nothing was answered, or when the schema has text-like fields but none of them
  // received text.
  if (data.empty() || (has_text_fields && !some_text)) return fail("请至少填写一段作业内容后再提交。");
  return Json{{"ok", true}, {"formData", std::move(data)}};
}

// A draft save applies no validation. It keeps the whole form draft, including untrimmed text, and
// only overwrites the primary field's entry with the main text.
Json draft_form_data(const FormInput& in) {
  const Json& fields = fields_of(in.fields);
  if (fields.empty()) return Json{{"reflection", std::string(in.main)}};
  Json data = in.form_draft.is_object() ? in.form_draft : Json::object();
  if (const Json* primary = primary_field(fields)) data[field_name(*primary)] = std::string(in.main);
  return data;
}

std::optional<std::string> active_branch_field(const FormInput& in) {
  const Json& fields = fields_of(in.fields);
  const Json* selector = nullptr;
  for (const Json& f : fields) {
    if (f.is_object() && is_branch_selector(f)) {
      selector = &f;
      break;
    }
  }
  if (selector == nullptr) return std::nullopt;
  const Json* answer = member(in.form_draft, field_name(*selector));
  if (!non_blank_text(answer)) return std::nullopt;
  std::vector<const Json*> optional_texts;
  for (const Json& f : fields) {
    if (f.is_object() && is_text_like_type(f) && !required(f)) optional_texts.push_back(&f);
  }
  // At least two optional text fields are needed for a branch to choose between.
  if (optional_texts.size() < 2) return std::nullopt;
  const auto options = options_of(*selector);
  std::size_t position = options.size();
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i].value == answer->get<std::string>()) {
      position = i;
      break;
    }
  }
  if (position == options.size()) return std::nullopt;

  // Tokens are the chosen value, its label and the label's letter runs, each trimmed and
  // ASCII-lowercased. Tokens shorter than 2 UTF-16 units are skipped below.
  std::vector<std::string> tokens = {answer->get<std::string>(), options[position].label};
  for (auto& run : letter_runs(options[position].label)) tokens.push_back(std::move(run));
  for (auto& token : tokens) token = text::ascii_lower(text::trim(token));

  for (const Json* f : optional_texts) {
    const std::string label = text::ascii_lower(field_label(*f));
    for (const auto& token : tokens) {
      if (text::utf16_length(token) < 2) continue;
      // Each token is also tried with hyphens swapped for en dashes and back, so "3-6" matches a
      // label written "3–6".
      for (const std::string& variant :
           {token, replace_all(token, "-", "–"), replace_all(token, "–", "-")}) {
        if (label.find(variant) != std::string::npos) return field_name(*f);
      }
    }
  }
  // Without a label match, the option's position picks the field: choosing the second option
  // selects the second optional text field, when one exists.
  if (position < optional_texts.size()) return field_name(*optional_texts[position]);
  return std::nullopt;
}

bool day_draft_started(std::string_view main, const Json& form_draft) {
  if (!text::is_blank(main)) return true;
  if (!form_draft.is_object()) return false;
  for (auto it = form_draft.begin(); it != form_draft.end(); ++it) {
    // The two selector names are skipped so that choosing a branch alone does not mark the day as
    // started. Numbers and booleans never count.
    if (it.key() == "childAgeTrack" || it.key() == "scenarioTrack") continue;
    if (non_blank_text(&it.value())) return true;
  }
  return false;
}

}  // namespace studio::camps
