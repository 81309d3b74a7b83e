/*
 * Renders camp handcards as Markdown text: a day card built line by line from a DayHandcard, with
 * its headings looked up in the card's `labels` object, and an artifact card made of a title
 * heading followed by the content.
 */
#include "camps/camp_handcard.h"

namespace studio::camps {

std::string day_handcard_markdown(const DayHandcard& c) {
  std::string out;
  auto line = [&](std::string_view s) {
    out.append(s);
    out.push_back('\n');
  };
  line("# " + c.camp_title + " — " + c.lesson_title);
  line("");
  line("> **" + string_or(c.labels, "graduatingArtifactLabel") + "**: " + c.final_deliverable);
  line("> **" + string_or(c.labels, "lessonCoreModelLabel") + "**: " + c.core_idea);
  line("");
  line("## " + c.card_name);
  line("");
  line(c.answer);
  line("");
  line("---");
  line("## " + string_or(c.labels, "selfCheckHeader"));
  if (c.tips.is_array()) {
    for (const Json& tip : c.tips) {
      // Each tip becomes a task-list item, ticked when its `checked` flag is true; a bold title,
      // when present, is followed by a full-width colon; tips are skipped entirely when `tips` is
      // not an array.
      std::string row = bool_or(tip, "checked", false) ? "- [x] " : "- [ ] ";
      const std::string title = string_or(tip, "title");
      if (!title.empty()) row += "**" + title + "**：";
      row += string_or(tip, "body");
      line(row);
    }
  }
  // The lines end with a final empty line: joined by line breaks, the text
  // ends with exactly one.
  return out;
}

std::string artifact_handcard_markdown(std::string_view title, std::string_view content) {
  std::string out = "# ";
  out.append(title);
  out.append("\n\n");
  out.append(content);
  out.push_back('\n');
  return out;
}

}  // namespace studio::camps
