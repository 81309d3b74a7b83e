// Markdown handcards: a camp day (lesson, deliverable, answer and the
// pre-submit tips) and a saved artifact, with their file name stems.
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>

namespace studio::camps {

struct DayHandcard {
  std::string camp_title;
  std::string lesson_title;
  std::string final_deliverable;
  std::string core_idea;
  std::string card_name;
  std::string answer;       // the composed answer, else the placeholder
  Json tips;                // [{title?, body, checked}]
  Json labels;              // {graduatingArtifactLabel, lessonCoreModelLabel, selfCheckHeader}
};

std::string day_handcard_markdown(const DayHandcard& card);
// "# {title}", an empty line, the content unchanged and a final line break.
std::string artifact_handcard_markdown(std::string_view title, std::string_view content);

}  // namespace studio::camps
