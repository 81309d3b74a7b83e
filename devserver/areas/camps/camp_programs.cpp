/*
 * Builds the camp programs once from the built-in communication catalogue and produces each day's
 * content by filling templates from program_content.json with that day's values. programs() holds
 * the built list for the whole run, so pointers from find_program and Program::day stay valid.
 * day_template picks a template by the day's kind, which build_programs derives from the day's
 * position and title.
 */
#include "areas/camps/camp_programs.h"

#include "areas/area_data.h"
#include "areas/camps/fill_template.h"
#include "camps/camp_lookup.h"

#include <stdexcept>

namespace studio::devserver::camps {
namespace {

std::string coach_name(std::string instructor) {
  // "沈亦舟 · 主讲教练" → "沈亦舟"
  const size_t dot = instructor.find(" · ");
  if (dot != std::string::npos) instructor.erase(dot);
  // An empty name, or one that starts with the separator, falls back to the generic label.
  return instructor.empty() ? "主讲教练" : instructor;
}

std::vector<Program> build_programs() {
  std::vector<Program> out;
  const Json& catalogue = studio::camps::builtin_catalogue("communication", "zh-Hans");
  for (const Json& camp : catalogue) {
    Program p;
    p.slug = string_or(camp, "id");
    p.id = "prg_" + p.slug;
    p.title = string_or(camp, "title");
    p.track_id = string_or(camp, "trackID", "communication");
    p.duration_days = static_cast<int>(integer_or(camp, "durationDays", 7));
    p.instructor = coach_name(string_or(camp, "instructor"));
    p.welcome_note = string_or(camp, "welcomeNote");
    p.final_deliverable = string_or(camp, "finalDeliverable");
    const Json& days = array_or_empty(camp, "days");
    for (const Json& d : days) {
      ProgramDay day;
      // A day without dayIndex is numbered by its position, so the third listed day becomes 3.
      day.number = static_cast<int>(integer_or(d, "dayIndex", static_cast<long long>(p.days.size()) + 1));
      day.title = string_or(d, "title");
      day.core_idea = string_or(d, "coreIdea");
      day.deliverable_title = string_or(d, "deliverableTitle");
      // Compared by address, so only the final listed day is graduation. A one-day camp has no
      // practice or midpoint day.
      const bool last = &d == &days.back();
      day.kind = last ? "graduation" : day.title.find("半程") != std::string::npos ? "midpoint" : "practice";
      p.days.push_back(std::move(day));
    }
    // Camps with no id or no days are dropped. The kept ones take their duration from the days
    // listed: five days give 5, whatever durationDays said.
    if (p.slug.empty() || p.days.empty()) continue;
    p.duration_days = static_cast<int>(p.days.size());
    out.push_back(std::move(p));
  }
  if (out.empty()) throw std::logic_error("the built-in camp catalogue is empty");
  return out;
}

TemplateValues day_values(const Program& program, const ProgramDay& day) {
  return {{"campTitle", program.title},
          {"dayNumber", std::to_string(day.number)},
          {"dayTitle", day.title},
          {"coreIdea", day.core_idea},
          {"deliverableTitle", day.deliverable_title},
          {"finalDeliverable", program.final_deliverable},
          {"instructor", program.instructor}};
}

// Every text inside `value`, filled.
Json fill_all(const Json& value, const TemplateValues& values) {
  if (value.is_string()) return fill_template(value.get_ref<const std::string&>(), values);
  // Only values are filled: object keys stay as written, and numbers, booleans and null pass
  // through unchanged.
  if (value.is_array() || value.is_object()) {
    Json out = value;
    for (auto& item : out) item = fill_all(item, values);
    return out;
  }
  return value;
}

const Json& day_template(const ProgramDay& day) {
  const Json& days = object_or_empty(program_content(), "days");
  const Json* t = member(days, day.kind);
  // A kind without its own template, such as a midpoint missing from the file, uses the practice
  // template.
  if (t == nullptr) t = member(days, "practice");
  if (t == nullptr) throw std::logic_error("program_content.json has no practice day");
  return *t;
}

}  // namespace

const ProgramDay* Program::day(int number) const {
  for (const auto& d : days) {
    if (d.number == number) return &d;
  }
  return nullptr;
}

const std::vector<Program>& programs() {
  static const std::vector<Program> all = build_programs();
  return all;
}

const Program* find_program(std::string_view slug) {
  for (const auto& p : programs()) {
    if (p.slug == slug) return &p;
  }
  return nullptr;
}

const Json& program_content() { return area_json("camps/program_content.json"); }

long long content_integer(std::string_view key) {
  const Json* v = member(program_content(), key);
  // A non-integer value such as 3.5 or "3" throws just like a missing one.
  if (v == nullptr || !v->is_number_integer()) {
    throw std::logic_error("program_content.json lacks the integer " + std::string(key));
  }
  return v->get<long long>();
}

Json day_content(const Program& program, const ProgramDay& day) {
  const Json& t = day_template(day);
  const TemplateValues values = day_values(program, day);
  Json schema = fill_all(object_or_empty(t, "formSchema"), values);
  // taskBreakdown comes from the template's top level and replaces any taskBreakdown inside
  // formSchema.
  schema["taskBreakdown"] = fill_all(object_or_empty(t, "taskBreakdown"), values);
  return Json{{"cardName", fill_all(t.value("cardName", ""), values)},
              {"lessonSummary", fill_all(t.value("lessonSummary", ""), values)},
              {"cardTask", fill_all(t.value("cardTask", ""), values)},
              {"quickCapsules", fill_all(array_or_empty(t, "quickCapsules"), values)},
              {"formSchema", std::move(schema)}};
}

const Json& day_form_fields(const ProgramDay& day) {
  // These fields come straight from the template, with their placeholders left unfilled.
  return array_or_empty(object_or_empty(day_template(day), "formSchema"), "fields");
}

bool plausible_slug(std::string_view text) {
  // Example: "prg_core-7" passes, "Core" fails on the capital letter, and 81 characters fail on
  // length.
  if (text.empty() || text.size() > 80) return false;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace studio::devserver::camps
