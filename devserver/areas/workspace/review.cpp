/*
 * Builds the coach's review of one homework version from settings in an area JSON file. The
 * verdict comes from the main text's code-point count, and the structured parts are settings
 * templates filled with the day and answer values. The letter comes from the given text writer, or
 * from the offline template writer when the writer is the template source or fails.
 */
#include "areas/workspace/review.h"

#include "areas/area_data.h"
#include "areas/camps/fill_template.h"
#include "server/request_body.h"
#include "text/template_writer.h"

namespace studio::devserver::workspace {
namespace {

const Json& settings() { return area_json("workspace/review_letter.json"); }

// Leading whitespace is skipped and the line ends at the next newline; all-blank text gives an
// empty opening. A 50-code-point line becomes its first 40 plus the ellipsis.
std::string first_line(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  const size_t end = text.find('\n', start);
  const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // A long opening is quoted in part, and says so.
  constexpr size_t kQuoted = 40;
  return code_points(line) > kQuoted ? first_code_points(line, kQuoted) + "……" : line;
}

}  // namespace

Review write_review(TextWriter& writer, const ReviewInput& input) {
  const Json& s = settings();
  const long long chars = static_cast<long long>(code_points(input.main_text));
  const TemplateValues values{{"dayTitle", input.day_title},
                              {"coreIdea", input.core_idea},
                              {"charCount", std::to_string(chars)},
                              {"opening", first_line(input.main_text)},
                              {"version", std::to_string(input.version)}};
  const auto fill = [&](const std::string& text) { return fill_template(text, values); };

  Review r;
  // With the default threshold of 60, a 59-character answer gets changes_requested and a
  // 60-character one reviewed.
  r.status = chars < integer_or(s, "tweakBelowChars", 60) ? "changes_requested" : "reviewed";
  r.observed_facts = fill(string_or(s, "observedFacts"));
  // keyPattern holds one template per status, picked by the verdict just set.
  r.key_pattern = fill(string_or(object_or_empty(s, "keyPattern"), r.status));
  r.rewrite = fill(string_or(s, "rewrite"));
  r.next_action = fill(string_or(s, "nextAction"));
  // Only changes_requested carries an invitation, which after_submitting turns into a follow-up
  // practice.
  if (r.status == "changes_requested") {
    const Json& sup = object_or_empty(s, "supplement");
    r.invitation = Invitation{fill(string_or(sup, "reason")), fill(string_or(sup, "prompt"))};
  }

  WriteRequest request;
  request.purpose = "coach_letter";
  request.locale = "zh-Hans";
  request.instructions =
      "你是一位沟通训练营的教练。读学员的作业，写一封简短、具体、友善的点评回信：先肯定一处做得好的地方，"
      "再指出一处最值得改的地方，最后给一个明天就能做的小动作。不要替学员重写整段作业。";
  request.prompt = "今天的主题：" + input.day_title + "（" + input.core_idea + "）\n学员的作业：\n" + input.main_text;
  request.facts = Json{{"dayTitle", input.day_title}, {"coreIdea", input.core_idea}, {"draft", input.main_text}};
  // Nobody watches this letter being written: the offline writer's text is
  // taken whole, without the pauses that pace a streamed reply.
  const WriteResult written = writer.source() == "template" ? WriteResult{}
                                                            : writer.write(request, [](std::string_view) { return true; });
  // An empty reply from a provider also falls back to the template letter.
  if (written.ok && !written.text.empty()) {
    r.letter = written.text;
    r.source = std::string(writer.source());
  } else {
    // A provider that fails must not lose the learner's submission: the offline letter stands in.
    r.letter = TemplateWriter::compose(request);
    r.source = "template";
  }
  return r;
}

std::string supplement_reply() { return string_or(settings(), "supplementReply"); }

std::string letter_preview(const std::string& letter) {
  // Keeps previewChars code points, 60 by default. The ellipsis is added only when the byte sizes
  // show that something was cut.
  const auto n = static_cast<size_t>(integer_or(settings(), "previewChars", 60));
  const std::string head = first_code_points(letter, n);
  return head.size() < letter.size() ? head + "…" : head;
}

}  // namespace studio::devserver::workspace
