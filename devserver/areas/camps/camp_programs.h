// The camp programs the backend runs: the built-in catalogue of the
// `communication` track (content/camps/, through the studio core), each
// camp a program whose slug is the camp id, and the content each of its
// days carries in a cohort (camps/program_content.json).
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace studio::devserver::camps {

struct ProgramDay {
  int number = 1;  // 1 .. the camp's days
  std::string title;
  std::string core_idea;
  std::string deliverable_title;
  std::string kind;  // "practice", "midpoint" (the half-way review) or "graduation" (the last day)
};

struct Program {
  std::string slug;  // the camp id
  std::string id;    // the backend's program id
  std::string title;
  std::string track_id;
  int duration_days = 7;
  std::string instructor;  // the lead coach's name
  std::string welcome_note;
  std::string final_deliverable;
  std::vector<ProgramDay> days;

  const ProgramDay* day(int number) const;
};

// Every program, in catalogue order.
const std::vector<Program>& programs();
const Program* find_program(std::string_view slug);

// program_content.json: settings of a cohort and the day content texts.
const Json& program_content();
long long content_integer(std::string_view key);

// What a day shows once unlocked: {cardName, lessonSummary, cardTask,
// quickCapsules, formSchema}.
Json day_content(const Program& program, const ProgramDay& day);
// The homework form of a day (`fields` of its formSchema).
const Json& day_form_fields(const ProgramDay& day);

// A plausible camp slug or program id: lower-case words, digits and "-", "_".
bool plausible_slug(std::string_view text);

}  // namespace studio::devserver::camps
