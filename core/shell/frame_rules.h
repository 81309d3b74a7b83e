// Rules of the workspace frame: keyboard shortcuts, the window title, the
// error boundary's texts and the top bar's progress pill.
#pragma once

#include "api/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio {

// The four workspaces, in rail order.
inline constexpr std::string_view kWorkspaces[] = {"discover", "sprint", "camps", "vault"};
bool is_workspace(std::string_view tab);

struct KeyPress {
  std::string key;   // KeyboardEvent.key
  std::string code;  // KeyboardEvent.code, used when `key` is not ASCII (other layouts)
  bool meta = false;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// The command a key press runs, or none. ⌘ or Ctrl must be held; Alt
// (AltGr on Linux) cancels; with Shift only ⌘⇧H is bound. Command ids:
// "palette", "action-privacy-blur", "action-preferences", "ws-discover" …
// "ws-vault", "action-toggle-coach", "submit" (⌘Enter in editors).
std::optional<std::string> shortcut_command(const KeyPress& press);

// "Opening · 语帆" while restoring, "Welcome · …" signed out, else the
// workspace label; Chinese only for "zh-Hans".
enum class TitlePhase { kRestoring, kSignedOut, kWorkspace };
std::string window_title(TitlePhase phase, std::string_view tab, std::string_view locale,
                         std::string_view product_name, std::string_view edition_id);

// {locale, title, body, home, reload} of the error boundary. The locale is
// the given one when it is one of the five, else "zh-Hans" for the Chinese
// flag, else the document language's prefix, else "en".
Json error_boundary_texts(std::string_view locale, bool chinese, std::string_view document_language);

struct PillInput {
  bool reading_done = false;
  bool writing_done = false;
  long long swipes_today = 0;
  long long camps_worked_today = 0;  // enrolled camps of the active track worked on today
  long long camp_count = 0;          // enrolled camps of the active track
  long long action_count = 0;        // artifacts + growth records + completed camp days
};

// {done, total, ratio, complete, color, text, detail, title} of the pill.
Json progress_pill(const PillInput& input, std::string_view locale, std::string_view edition_id);

}  // namespace studio
