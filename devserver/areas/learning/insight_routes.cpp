// Act insight: a short note on one finished act of explore cards, written by
// the text writer. A failing language model falls back to the template text,
// so the learner always gets a line (the client shows only model-written ones).
#include "areas/learning/learning_routes.h"
#include "areas/learning/wire_events.h"
#include "server/call.h"
#include "text/template_writer.h"

namespace studio::devserver::learning {
namespace {

// Arrays longer than this are refused as INVALID_BODY; the test sends 21 records.
constexpr size_t kMaxActItems = 20;  // an act holds at most 10 answers
// Returned with every answer, including template-written ones.
constexpr const char* kAiContentLabel = "AI 生成 · 仅供学习推演参考";

// One answer record, with its texts limited and its position clamped to [0, 1].
Json act_item(const Json& item, size_t index) {
  if (!item.is_object()) {
    // The message names the index, for example items[1], so the client can find the bad record.
    throw ApiError("INVALID_BODY", "items[" + std::to_string(index) + "] 应为对象。");
  }
  const Fields f(item);
  // Prefixes the field error with the record's index, so a bad rawU in the fifth record reports
  // items[4].
  auto named = [&](const ApiError& e) {
    return ApiError("INVALID_BODY", "items[" + std::to_string(index) + "] 的" + e.message());
  };
  try {
    Json out = Json::object();
    for (const char* key : {"cardId", "directionLabel", "promptLine", "choiceLabel", "modality"}) {
      // Missing texts become empty strings, and each is limited to 400 characters.
      out[key] = f.optional_text(key, 400).value_or("");
    }
    // Any number in the wide range is accepted and then clamped: 1.7 becomes 1.0, and a missing
    // value becomes 0.5.
    out["rawU"] = std::clamp(f.optional_number("rawU", -1e9, 1e9).value_or(0.5), 0.0, 1.0);
    out["activeDwellMs"] = f.optional_number("activeDwellMs", 0, 1e12).value_or(0);
    return out;
  } catch (const ApiError& e) {
    throw named(e);
  }
}

std::string prompt_for(const Json& items, long long act_number) {
  std::string prompt = "第 " + std::to_string(act_number) + " 组情境卡的作答（0 表示顺手，1 表示想多练）：\n";
  for (const auto& item : items) {
    prompt += "- [" + string_or(item, "directionLabel") + "] " + string_or(item, "promptLine") + " → " +
              string_or(item, "choiceLabel") + "（" + std::to_string(number_or(item, "rawU", 0.5)).substr(0, 4) +
              "）\n";
  }
  return prompt;
}

Reply act_insight(Call& call) {
  const std::string track_id = call.param("trackId");
  if (!plausible_id(track_id)) throw ApiError("TRACK_NOT_FOUND");
  Fields f = call.fields();
  WriteRequest request;
  request.purpose = "act_insight";
  request.locale = f.optional_text("locale", 16).value_or("zh-Hans");
  // An act number below 1 is refused; a missing one counts as 1.
  const long long act_number = f.optional_integer("actNumber", 1, 1'000'000).value_or(1);
  const Json& raw_items = f.array("items", kMaxActItems);
  Json items = Json::array();
  for (size_t i = 0; i < raw_items.size(); ++i) items.push_back(act_item(raw_items[i], i));
  request.facts = {{"trackId", track_id}, {"actNumber", act_number}, {"items", items}};
  request.instructions =
      "你是沟通练习应用里的教练。根据学员刚完成的一组情境卡作答，用两三句话指出一个已有的优势和一个最值得先练的方向，"
      "语气温和具体，不评判人格，使用学员的语言（" + request.locale + "）。";
  request.prompt = prompt_for(items, act_number);

  TextWriter& writer = call.services().writer;
  std::string text;
  std::string source = "template";
  // A template writer is not called; its text comes from TemplateWriter::compose below.
  if (writer.source() != "template") {
    // The callback returns true for each piece and keeps nothing; the full text is taken from the
    // result.
    const WriteResult written = writer.write(request, [](std::string_view) { return true; });
    // A failed or empty answer leaves text empty and source as "template", so the template line is
    // used instead.
    if (written.ok && !written.text.empty()) {
      text = written.text;
      source = std::string(writer.source());
    }
  }
  if (text.empty()) text = TemplateWriter::compose(request);
  return ok({{"trackId", track_id},
             {"actNumber", act_number},
             {"insight", text},
             {"source", source},
             {"aiContentLabel", kAiContentLabel}});
}

}  // namespace

void register_insight_routes(RouteTable& routes) {
  routes.add("POST", "/api/v2/tracks/{trackId}/act-insight", Access::AccountOrGuest, act_insight);
}

}  // namespace studio::devserver::learning
