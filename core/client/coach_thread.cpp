/*
 * Turns backend and local data into what the coach thread shows and sends, with no network
 * involved. History entries become display messages. A composed answer becomes a redacted, hashed
 * draft context that build_coach_draft_context creates and checked_coach_draft_context re-verifies
 * before sending, so both must hash the same text. Guests get a scaffold reply filled from
 * per-locale patterns, quick prompts come from a chain of fallbacks, and per-scope quota records
 * are merged from the access answer and then lowered per turn. Unusable entries are skipped, or
 * make the function return null.
 */
#include "client/coach_thread.h"

#include "client/coach_stream.h"
#include "client/redaction.h"
#include "client/sha256.h"
#include "client/unicode_text.h"

#include <cmath>
#include <string>

namespace studio {
namespace {

// The member's text with surrounding white space removed, or an empty string when is_text rejects
// it; callers treat empty as absent.
std::string trimmed_text(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  return is_text(v) ? std::string(text::trim(v->get_ref<const std::string&>())) : std::string();
}

// Fills "{name}" and "{name:N}" (the first N characters) placeholders.
std::string fill(std::string_view pattern, std::string_view title, std::string_view core_idea,
                 std::string_view question, std::size_t chars) {
  // Copies the pattern one character at a time. Values are appended to the output and never
  // rescanned, so braces inside a title or question stay literal.
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] != '{') {
      out.push_back(pattern[i++]);
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    // An opening brace with no closing one ends the fill, and the rest of the pattern is copied as
    // is.
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    const std::string_view name = pattern.substr(i + 1, close - i - 1);
    if (name == "title") out.append(title);
    else if (name == "coreIdea") out.append(core_idea);
    else if (name == "chars") out.append(std::to_string(chars));
    else if (name.substr(0, 9) == "question:") {
      // For "{question:36}" the digits after the colon are read as a decimal count, and 36 is
      // passed to text::utf16_prefix to cut the question.
      std::size_t units = 0;
      for (char c : name.substr(9)) units = units * 10 + static_cast<std::size_t>(c - '0');
      out.append(text::utf16_prefix(question, units));
    } else out.append(pattern.substr(i, close - i + 1));
    i = close + 1;
  }
  return out;
}

// One locale's scaffold patterns. with_draft is used when a redacted draft is attached and
// without_draft otherwise; locale is compared exactly with the caller's tag.
struct ScaffoldTexts {
  const char* locale;
  const char* with_draft;
  const char* without_draft;
};

// Socratic prompts that never write the answer for the learner.
constexpr ScaffoldTexts kScaffolds[] = {
    {"zh-Hans",
     "围绕「{title}」（核心抓手：{coreIdea}），我已阅读你附上的 {chars} 字作业内容。不替你代写，给你三个精准追问：\n"
     "1. 【首句锚点】你的第一句话是否直接亮出了核心结论或具体事实，还是铺垫了过多解释？\n"
     "2. 【边界与条件】如果对方当场追问“排期怎么让 / 风险谁兜”，你作业里的哪句话给出了清晰支点？\n"
     "3. 【临场顺嘴度】针对你刚问的「{question:36}」，试着把书面词删掉一半，大声读一遍看哪处还拗口。",
     "针对「{title}」（核心心法：{coreIdea}）以及你的问题「{question:40}」：\n"
     "• 可以先在中栏写下 2–3 句你自己会说的话，再勾选输入框上方「仅本次附带当前草稿」发给我；\n"
     "• 动笔前只确认一件事：你希望对方听完后在 24 小时内做出的那 1 个具体动作是什么？"},
    {"ja",
     "「{title}」（原則：{coreIdea}）について、添付された下書き（{chars}文字）を構造チェックしました。代筆せず3つの問いを返します：\n"
     "1. 【冒頭1文】結論または具体的な提案が最初の1文に置かれていますか？\n"
     "2. 【反論耐性】相手が難色を示した際、どの条件でトレードオフを提示しますか？\n"
     "3. 「{question:32}」を踏まえ、曖昧な表現を削って声に出して確認してみましょう。",
     "「{title}」（コア原則：{coreIdea}）に関する壁打ちですね：\n"
     "・まず中央エディタに自分の言葉で下書きを書き、下の「下書きスナップショットを添付」にチェックを入れて送信してください。"},
    {"es",
     "Revisé tu borrador ({chars} caracteres) bajo «{title}» ({coreIdea}). Tres preguntas socráticas sin reescribir por ti:\n"
     "1. ¿Tu conclusión o límite aparece en la primera línea?\n"
     "2. ¿Qué condición concreta proteges ante una contrapropuesta?\n"
     "3. Sobre «{question:36}»: deja solo hechos observables.",
     "Para trabajar «{title}» ({coreIdea}):\n"
     "• Escribe primero tu borrador inicial en el editor central y marca «Adjuntar borrador de esta lección»."},
    {"de",
     "Struktur-Check Ihres Entwurfs ({chars} Zeichen) zu „{title}“ ({coreIdea}):\n"
     "1. Steht Ihre Kernaussage direkt in Satz 1?\n"
     "2. Welchen konkreten Trade-off benennen Sie bei Gegenwind?\n"
     "3. Zu „{question:36}“: Prüfen Sie die Sprechbarkeit laut.",
     "Zu „{title}“ ({coreIdea}):\n"
     "• Formulieren Sie zuerst drei eigene Sätze im mittleren Editor und hängen Sie den Entwurf unten an."},
    {"en",
     "Stress-testing your {chars}-char draft against **{title}** (*{coreIdea}*). Three Socratic checks without ghostwriting:\n"
     "1. **Opening Hook**: Does sentence #1 state the concrete decision or boundary upfront before backstory?\n"
     "2. **Pushback Trade-off**: If a skeptical stakeholder pushes back on scope or timing, which exact parameter trades off cleanly?\n"
     "3. **Live Curveball** (re: *\"{question:42}\"*): Cut abstract qualifiers and state one verifiable next step.",
     "Focused on **{title}** (*{coreIdea}*):\n"
     "• Draft 2–3 raw sentences in the center composer first, then check **\"Attach my current homework draft\"** below so I can pressure-test your exact wording."},
};

// Gathers prompts from an array whose entries are either strings or objects with a "prompt" (or,
// when that is blank, a "label"). Blank results are dropped, and a non-array gives an empty array.
Json capsule_texts(const Json& list) {
  Json out = Json::array();
  if (!list.is_array()) return out;
  for (const Json& entry : list) {
    std::string text;
    if (entry.is_string()) {
      text = std::string(text::trim(entry.get_ref<const std::string&>()));
    } else {
      text = trimmed_text(entry, "prompt");
      if (text.empty()) text = trimmed_text(entry, "label");
    }
    if (!text.empty()) out.push_back(std::move(text));
  }
  return out;
}

}  // namespace

Json coach_history_messages(const Json& messages, std::string_view default_label) {
  Json out = Json::array();
  if (!messages.is_array()) return out;
  for (const Json& entry : messages) {
    const std::string role = string_or(entry, "role");
    const Json* content = member(entry, "content");
    // Only user and assistant turns with non-blank text are kept, and the content itself is kept
    // untrimmed.
    if ((role != "user" && role != "assistant") || !is_text(content) ||
        text::is_blank(content->get_ref<const std::string&>())) {
      continue;
    }
    Json msg = Json::object();
    const Json* id = member(entry, "id");
    // String ids are used as given and numeric ids as their JSON text, so id 17 becomes
    // "server-17"; an entry with neither gets just "server-".
    std::string id_text = is_text(id) ? id->get<std::string>() : (id != nullptr && id->is_number() ? id->dump() : "");
    msg["id"] = "server-" + id_text;
    msg["role"] = role;
    msg["text"] = *content;
    // These three members are copied only when they are text.
    for (const char* key : {"materialState", "redactedAt", "createdAt"}) {
      if (const Json* v = member(entry, key); is_text(v)) msg[key] = *v;
    }
    if (role == "assistant") {
      if (const Json* given = member(entry, "lessonReferences")) {
        // References are normalized, and the key is left out when none survive.
        Json refs = normalize_lesson_references(*given);
        if (!refs.empty()) msg["lessonReferences"] = std::move(refs);
      }
      // aiGenerated falls back to true through bool_or, and a blank label falls back to
      // default_label.
      msg["aiGenerated"] = bool_or(entry, "aiGenerated", true);
      const std::string label = trimmed_text(entry, "aiContentLabel");
      msg["aiContentLabel"] = label.empty() ? std::string(default_label) : label;
    }
    out.push_back(std::move(msg));
  }
  return out;
}

Json build_coach_draft_context(std::string_view composed_answer, const Json& lesson_activity_id,
                               std::string_view consented_at) {
  // Blank answers, and answers that redaction empties, give null, meaning nothing is attached.
  if (text::is_blank(composed_answer)) return nullptr;
  std::string redacted = redact_coach_draft(composed_answer);
  if (redacted.empty()) return nullptr;
  Json ctx = Json::object();
  // The hash is taken over the redacted text before that text is moved into the record, because
  // the moved-from string can no longer be relied on. checked_coach_draft_context later rehashes
  // this same text.
  ctx["contentHash"] = sha256_hex(redacted);
  ctx["text"] = std::move(redacted);
  // A null lesson id leaves the key out.
  if (!lesson_activity_id.is_null()) ctx["lessonActivityId"] = lesson_activity_id;
  ctx["explicitSingleTurnConsent"] = true;
  ctx["consentedAt"] = std::string(consented_at);
  return ctx;
}

Json checked_coach_draft_context(const Json& context) {
  // Consent must be an explicit true, and a missing flag counts as false.
  if (!context.is_object() || !bool_or(context, "explicitSingleTurnConsent", false)) return nullptr;
  const std::string consented_at = trimmed_text(context, "consentedAt");
  // The text is clipped before hashing, so the stored hash must match the clipped text.
  const std::string text = clip_coach_draft(string_or(context, "text"));
  if (text.empty() || consented_at.empty()) return nullptr;
  // The hash is lowered before the comparison and is returned lowered.
  const std::string hash = text::ascii_lower(trimmed_text(context, "contentHash"));
  if (hash != sha256_hex(text)) return nullptr;
  Json out = Json::object();
  out["text"] = text;
  if (const Json* id = member(context, "lessonActivityId"); id != nullptr && !id->is_null()) {
    out["lessonActivityId"] = *id;
  }
  out["explicitSingleTurnConsent"] = true;
  // The check used the trimmed consent time, but the value returned is the member as given.
  out["consentedAt"] = string_or(context, "consentedAt");
  out["contentHash"] = hash;
  return out;
}

std::string coach_scaffold_reply(std::string_view locale, std::string_view title, std::string_view core_idea,
                                 std::string_view question, std::string_view redacted_draft) {
  // kScaffolds[4] is the "en" entry and serves as the fallback, so it must stay at that index; an
  // exact locale match replaces it.
  const ScaffoldTexts* texts = &kScaffolds[4];
  for (const auto& entry : kScaffolds) {
    if (locale == entry.locale) texts = &entry;
  }
  const std::string_view q = text::trim(question);
  const bool attached = !text::is_blank(redacted_draft);
  // {chars} receives the draft's length from text::utf16_length. The without_draft patterns have
  // no {chars}, so the length goes unused there.
  return fill(attached ? texts->with_draft : texts->without_draft, title, core_idea, q,
              text::utf16_length(redacted_draft));
}

Json coach_capsules(const Json& activity, const Json& catalogue_day, std::string_view locale) {
  // A level whose list is empty once blanks are dropped counts as missing, so the next level is
  // tried.
  Json list = capsule_texts(array_or_empty(activity, "quickCapsules"));
  if (list.empty()) list = capsule_texts(array_or_empty(object_or_empty(activity, "formSchema"), "quickCapsules"));
  if (list.empty()) list = capsule_texts(array_or_empty(catalogue_day, "aiSparringCapsules"));
  if (!list.empty()) return list;
  // Only "zh-Hans" gets the Chinese fixed prompts; every other locale, including ja, es and de,
  // gets the English pair.
  if (locale == "zh-Hans") {
    return Json::array({"帮我用 2 个问题厘清这次真实情境的核心目标", "动笔前，我应该先确认哪 1 个关键事实？"});
  }
  return Json::array(
      {"Ask me 2 clarifying questions to frame my real scenario", "What 1 concrete constraint should I define before writing?"});
}

Json merge_ai_quotas(const Json& current, const Json& scopes) {
  Json out = current.is_object() ? current : Json::object();
  // When scopes is not an array, the current map is returned unchanged, or an empty object when
  // current is not one.
  if (!scopes.is_array()) return out;
  for (const Json& scope : scopes) {
    const std::string id = trimmed_text(scope, "scopeId");
    const Json& quota = object_or_empty(scope, "quota");
    const Json* limit = member(quota, "limit");
    const Json* remaining = member(quota, "remaining");
    // A scope is skipped unless it has a non-blank scopeId, a non-empty quota object, and a
    // numeric limit and remaining.
    if (id.empty() || quota.empty() || limit == nullptr || !limit->is_number() || remaining == nullptr ||
        !remaining->is_number()) {
      continue;
    }
    // Counts are whole and non-negative. NaN, infinities and values at or below 0 become 0, and
    // the 9e15 cap keeps the cast to long long in range; 12.7 becomes 12 and 1e20 becomes 9e15.
    const auto whole = [](const Json& v) {
      const double d = v.get<double>();
      return std::isfinite(d) && d > 0 ? std::trunc(std::min(d, 9e15)) : 0.0;
    };
    Json entry = Json::object();
    entry["scopeId"] = id;
    const std::string unit = trimmed_text(quota, "unit");
    const std::string period = trimmed_text(quota, "period");
    entry["unit"] = unit.empty() ? "message" : unit;
    entry["period"] = period.empty() ? "month" : period;
    entry["limit"] = static_cast<long long>(whole(*limit));
    entry["remaining"] = static_cast<long long>(whole(*remaining));
    const Json* resets = member(quota, "resetsAt");
    entry["resetsAt"] = is_text(resets) ? *resets : Json(nullptr);
    // The entry replaces any earlier one for the same scope, so a repeated scopeId keeps the last.
    out[id] = std::move(entry);
  }
  return out;
}

Json spend_ai_quota(const Json& quotas, std::string_view scope_id) {
  Json out = quotas.is_object() ? quotas : Json::object();
  auto it = out.find(std::string(scope_id));
  // An unknown scope, or one that is not an object, leaves the map unchanged.
  if (it == out.end() || !it->is_object()) return out;
  const long long remaining = integer_or(*it, "remaining", 0);
  (*it)["remaining"] = remaining > 0 ? remaining - 1 : 0;
  return out;
}

}  // namespace studio
