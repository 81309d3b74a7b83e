/*
 * Decides what the workspace frame shows and runs. It maps a key press to a command id, builds the
 * window title, picks the error boundary's texts, and sums the top bar's daily progress. Shortcuts
 * use the press's key when that is ASCII and otherwise its layout-independent code, so non-Latin
 * layouts still reach the same commands. The title and the progress pill read their wording from
 * the locale's copy through copy_for. The error boundary uses a built-in table instead, so it does
 * not depend on the copy.
 */
#include "shell/frame_rules.h"

#include "shell/locales.h"
#include "shell/unicode_case.h"

#include <algorithm>

namespace studio {
namespace {

bool is_ascii(std::string_view s) {
  // Compares as unsigned so that UTF-8 bytes at or above 0x80 count as non-ASCII.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The layout-independent key of a KeyboardEvent.code: "KeyK" -> "k",
// "Digit1" / "Numpad1" -> "1", "Comma" -> ",", "Enter" -> "enter".
std::string key_from_code(std::string_view code) {
  // Only single-letter codes match, so "KeyK" yields "k" and a longer name such as "KeyboardX"
  // does not.
  if (code.size() == 4 && code.substr(0, 3) == "Key") return to_lower_utf8(code.substr(3));
  if (code.size() == 6 && code.substr(0, 5) == "Digit") return std::string(code.substr(5));
  if (code.size() == 7 && code.substr(0, 6) == "Numpad") return std::string(code.substr(6));
  if (code == "Comma") return ",";
  if (code == "Enter" || code == "NumpadEnter") return "enter";
  // Any other code gives an empty key, which matches no command.
  return "";
}

std::string copy_text(const Json& copy, std::string_view key) {
  return string_or(copy, key);
}

}  // namespace

bool is_workspace(std::string_view tab) {
  return std::find(std::begin(kWorkspaces), std::end(kWorkspaces), tab) != std::end(kWorkspaces);
}

std::optional<std::string> shortcut_command(const KeyPress& press) {
  // Either Meta or Ctrl is enough, so ⌘K and Ctrl+K run the same command. Alt blocks every
  // shortcut, so AltGr characters typed for text are left alone.
  if (!(press.meta || press.ctrl) || press.alt) return std::nullopt;
  // For example, "л" pressed on a Cyrillic layout with code "KeyK" becomes "k". ASCII keys are
  // lower-cased, so Shift+H arrives as "h".
  std::string key = is_ascii(press.key) ? to_lower_utf8(press.key) : key_from_code(press.code);
  // An empty key is ASCII and lowercases to "", so the code is tried instead.
  if (key.empty()) key = key_from_code(press.code);
  // With Shift held, only H is bound. Every other Shift combination, including ⌘⇧K, runs nothing.
  if (press.shift) {
    if (key == "h") return "action-privacy-blur";
    return std::nullopt;
  }
  if (key == "k") return "palette";
  if (key == ",") return "action-preferences";
  if (key == "j") return "action-toggle-coach";
  if (key == "enter") return "submit";
  // Digits 1 to 4 index kWorkspaces in rail order. For example, "2" gives "ws-sprint", and Numpad3
  // reaches "ws-camps" through its code.
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '4') {
    return "ws-" + std::string(kWorkspaces[key[0] - '1']);
  }
  return std::nullopt;
}

std::string window_title(TitlePhase phase, std::string_view tab, std::string_view locale,
                         std::string_view product_name, std::string_view edition_id) {
  // Only the exact tag "zh-Hans" gets Chinese fixed words; other Chinese tags get English.
  const bool zh = locale == "zh-Hans";
  const std::string product(product_name);
  switch (phase) {
    case TitlePhase::kRestoring:
      return (zh ? "正在打开 · " : "Opening · ") + product;
    case TitlePhase::kSignedOut:
      return (zh ? "欢迎 · " : "Welcome · ") + product;
    case TitlePhase::kWorkspace:
      break;
  }
  static constexpr std::pair<std::string_view, std::string_view> kLabels[] = {
      {"discover", "navDiscover"}, {"sprint", "navSprint"}, {"camps", "navCamps"}, {"vault", "navVault"}};
  // The fixed words are Chinese or English; the workspace label is the copy's.
  const Json copy = copy_for(locale, edition_id).value_or(Json::object());
  for (const auto& [id, key] : kLabels) {
    if (id == tab) return copy_text(copy, key) + " · " + product;
  }
  // An unknown tab is titled with the Discover label.
  return copy_text(copy, "navDiscover") + " · " + product;
}

Json error_boundary_texts(std::string_view locale, bool chinese, std::string_view document_language) {
  struct Texts {
    std::string_view locale, title, body, home, reload;
  };
  static constexpr Texts kTexts[] = {
      {"en", "Something went wrong",
       "Your local drafts and account data are safe. Return home or reload to continue.", "Return Home",
       "Reload"},
      {"zh-Hans", "页面遇到意外错误",
       "你的本地练习草稿和账号数据均已安全保留，可返回首页或重新加载页面继续使用。", "返回首页", "重新加载"},
      {"ja", "予期しないエラーが発生しました",
       "ローカルの下書きとアカウントデータは安全に保持されています。ホームに戻るか再読み込みしてください。",
       "ホームに戻る", "再読み込み"},
      {"es", "Algo salió mal",
       "Tus borradores locales y datos de cuenta están a salvo. Vuelve al inicio o recarga para continuar.",
       "Volver al inicio", "Recargar"},
      {"de", "Etwas ist schiefgelaufen",
       "Ihre lokalen Entwürfe und Kontodaten sind sicher gespeichert. Kehren Sie zur Startseite zurück oder "
       "laden Sie neu.",
       "Zur Startseite", "Neu laden"},
  };
  std::string_view chosen = "en";
  // A supported locale is taken as given, and the Chinese flag and the document language are then
  // ignored.
  if (is_supported_locale(locale)) {
    chosen = locale;
  } else if (chinese) {
    chosen = "zh-Hans";
  } else {
    const std::string lang = to_lower_utf8(document_language);
    // Matches on the lower-cased prefix. For example, "zh-TW" gives "zh-Hans" and "DE-at" gives
    // "de"; any other language stays "en".
    if (lang.rfind("zh", 0) == 0) chosen = "zh-Hans";
    else if (lang.rfind("ja", 0) == 0) chosen = "ja";
    else if (lang.rfind("es", 0) == 0) chosen = "es";
    else if (lang.rfind("de", 0) == 0) chosen = "de";
  }
  for (const auto& t : kTexts) {
    if (t.locale == chosen) {
      return Json{{"locale", t.locale}, {"title", t.title}, {"body", t.body}, {"home", t.home}, {"reload", t.reload}};
    }
  }
  return nullptr;  // unreachable: "en" is in the table
}

Json progress_pill(const PillInput& in, std::string_view locale, std::string_view edition_id) {
  // Ten swipes in the active track count as today's exploring.
  constexpr long long kSwipesForExploreDone = 10;
  constexpr double kMinimumRing = 0.08;  // an empty ring still shows where it starts
  // A negative camp count is treated as zero camps.
  const long long camps = std::max(0LL, in.camp_count);
  // Three daily tasks (reading, writing and exploring) plus one slot for each enrolled camp.
  const long long total = 3 + camps;
  long long done = (in.reading_done ? 1 : 0) + (in.writing_done ? 1 : 0) +
                   (in.swipes_today >= kSwipesForExploreDone ? 1 : 0) +
                   std::clamp(in.camps_worked_today, 0LL, camps);
  // A guard so that done never exceeds total, which keeps complete equal to done == total.
  done = std::min(done, total);
  const bool complete = done == total;
  const long long count = std::max(0LL, in.action_count);
  const std::string label = string_or(copy_for(locale, edition_id).value_or(Json::object()), "actionProgressLabel");
  return Json{{"done", done},
              {"total", total},
              {"ratio", std::max(kMinimumRing, static_cast<double>(done) / static_cast<double>(total))},
              {"complete", complete},
              {"color", complete ? "#2E8B64" : "#C26A3D"},
              {"text", std::to_string(done) + "/" + std::to_string(total)},
              {"detail", "· " + label + " " + std::to_string(count)},
              {"title", label + ": " + std::to_string(count)}};
}

}  // namespace studio
