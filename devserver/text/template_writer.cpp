/*
 * Builds deterministic reply texts from a request's facts and hands them out in small pieces.
 * compose chooses the text by purpose and locale. write() cuts that text into pieces of up to six
 * code points, passes each one to the receiver, and pauses piece_delay_ between pieces.
 */
#include "text/template_writer.h"

#include "server/request_body.h"

#include <thread>

namespace studio::devserver {
namespace {

// Any locale starting with "zh" gets Chinese; every other locale gets English.
bool chinese(const WriteRequest& r) { return r.locale.rfind("zh", 0) == 0; }

std::string act_insight(const WriteRequest& r) {
  const Json& items = array_or_empty(r.facts, "items");
  long long natural = 0, practice = 0;
  std::string first_practice;
  for (const auto& item : items) {
    // A missing rawU defaults to 0.5 and is counted in neither group. For example, values 0.3, 0.5
    // and 0.7 give natural 1 and practice 1.
    const double u = number_or(item, "rawU", 0.5);
    if (u <= 0.45) {
      ++natural;
    } else if (u >= 0.55) {
      ++practice;
      // The label is taken from the first practice item whose label is not empty.
      if (first_practice.empty()) first_practice = string_or(item, "directionLabel");
    }
  }
  if (chinese(r)) {
    std::string text = "这一组里，有 " + std::to_string(natural) + " 个情境你已经应对得比较顺手，" +
                       std::to_string(practice) + " 个情境还值得多练。";
    if (!first_practice.empty()) text += "建议先从「" + first_practice + "」开始，用一句话先亮明结论，再给出可选的下一步。";
    return text;
  }
  std::string text = std::to_string(natural) + " of these situations already feel natural and " +
                     std::to_string(practice) + " are worth practising.";
  if (!first_practice.empty()) text += " Start with \"" + first_practice + "\": lead with your point, then offer a next step.";
  return text;
}

std::string coach_reply(const WriteRequest& r) {
  const std::string title = string_or(r.facts, "dayTitle");
  const std::string question = string_or(r.facts, "question");
  const bool has_draft = !string_or(r.facts, "draft").empty();
  if (chinese(r)) {
    std::string text = title.empty() ? "关于你的问题" : "围绕「" + title + "」";
    text += has_draft ? "，我读了你附上的草稿。不替你代写，给你三个追问：\n" : "，先不急着下笔，给你三个追问：\n";
    text += "1. 你最想让对方听完后做出的那一个具体动作是什么？\n";
    text += "2. 第一句话能否直接亮出结论或边界，而不是先铺垫理由？\n";
    // The question is cut with first_code_points to 60.
    text += "3. 针对「" + first_code_points(question, 60) +
            "」，如果对方当场反问，你准备用哪一句话稳住？";
    return text;
  }
  std::string text = title.empty() ? "About your question" : "On **" + title + "**";
  text += has_draft ? ", I read the draft you attached. Three questions instead of a rewrite:\n"
                    : ", three questions before you write:\n";
  text += "1. What one concrete action do you want from the other person?\n";
  text += "2. Can your first sentence state the point or the boundary before the reasons?\n";
  text += "3. If they push back on \"" + first_code_points(question, 60) +
          "\", which sentence keeps you steady?";
  return text;
}

std::string coach_letter(const WriteRequest& r) {
  const std::string title = string_or(r.facts, "dayTitle");
  if (chinese(r)) {
    return "你好！这次「" + title + "」的作业我认真读过了。你已经迈出了最难的一步：把真实情境写了下来。" +
           "下一次，试着把第一句话再压短一点，先说结论，再给对方一个可以拍板的选择。期待你的下一次练习。";
  }
  return "Hi! I read your work on \"" + title + "\" closely. You did the hardest part: you wrote the real situation down. " +
         "Next time, shorten your first sentence, lead with the point, and give the other person a choice they can make.";
}

}  // namespace

std::string TemplateWriter::compose(const WriteRequest& request) {
  if (request.purpose == "act_insight") return act_insight(request);
  if (request.purpose == "coach_letter") return coach_letter(request);
  // coach_reply and any unrecognised purpose fall through to here.
  return coach_reply(request);
}

WriteResult TemplateWriter::write(const WriteRequest& request, const TextPieces& on_piece) {
  WriteResult result;
  const std::string text = compose(request);
  // Pieces of a few code points, never splitting a UTF-8 sequence.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    // Each step takes one lead byte and then its continuation bytes (10xxxxxx). For example, six
    // three-byte Chinese characters make an 18-byte piece.
    for (int n = 0; n < 6 && end < text.size(); ++n) {
      ++end;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    const std::string_view piece(text.data() + start, end - start);
    // A refused piece is not added to result.text, and the result still counts as ok.
    if (!on_piece(piece)) {
      result.ok = true;
      result.stopped = true;
      return result;
    }
    result.text.append(piece);
    start = end;
    // There is no pause after the last piece, and none when the delay is zero.
    if (start < text.size() && piece_delay_.count() > 0) std::this_thread::sleep_for(piece_delay_);
  }
  result.ok = true;
  return result;
}

}  // namespace studio::devserver
