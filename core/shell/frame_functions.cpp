// Dispatcher entries of the workspace frame's rules. Argument shapes:
//   shortcutCommand     {key, code?, meta?, ctrl?, shift?, alt?} -> command id | null
//   windowTitle         {phase: "restoring" | "signedOut" | "workspace", tab?, locale, productName, editionId?} -> text
//   errorBoundaryTexts  {locale?, chinese?, documentLanguage?} -> {locale, title, body, home, reload}
//   progressPill        {readingDone, writingDone, swipesToday, campsWorkedToday, campCount,
//                        actionCount, locale, editionId?} -> {done, total, ratio, complete, color, text, detail, title}
//   buildPaletteItems   see shell/palette.h -> [item]
//   filterPaletteItems  {items, query} -> {count, groups}
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "shell/frame_rules.h"
#include "shell/palette.h"

namespace studio {

void register_frame_functions(FunctionTable& table) {
  table.add("shortcutCommand", [](const Json& args) -> CoreResult {
    KeyPress press{string_or(args, "key"),           string_or(args, "code"),
                   bool_or(args, "meta", false),     bool_or(args, "ctrl", false),
                   bool_or(args, "shift", false),    bool_or(args, "alt", false)};
    auto command = shortcut_command(press);
    return command ? Json(*command) : Json(nullptr);
  });
  table.add("windowTitle", [](const Json& args) -> CoreResult {
    const std::string phase = string_or(args, "phase", "workspace");
    const TitlePhase p = phase == "restoring"   ? TitlePhase::kRestoring
                         : phase == "signedOut" ? TitlePhase::kSignedOut
                                                : TitlePhase::kWorkspace;
    return window_title(p, string_or(args, "tab", "discover"), string_or(args, "locale", "en"),
                                       string_or(args, "productName"), string_or(args, "editionId"));
  });
  table.add("errorBoundaryTexts", [](const Json& args) -> CoreResult {
    return error_boundary_texts(string_or(args, "locale"), bool_or(args, "chinese", false),
                                               string_or(args, "documentLanguage"));
  });
  table.add("progressPill", [](const Json& args) -> CoreResult {
    PillInput in;
    in.reading_done = bool_or(args, "readingDone", false);
    in.writing_done = bool_or(args, "writingDone", false);
    in.swipes_today = integer_or(args, "swipesToday", 0);
    in.camps_worked_today = integer_or(args, "campsWorkedToday", 0);
    in.camp_count = integer_or(args, "campCount", 0);
    in.action_count = integer_or(args, "actionCount", 0);
    return progress_pill(in, string_or(args, "locale", "en"), string_or(args, "editionId"));
  });
  table.add("buildPaletteItems", [](const Json& args) -> CoreResult { return build_palette_items(args); });
  table.add("filterPaletteItems", [](const Json& args) -> CoreResult {
    const Json* items = member(args, "items");
    return 
        filter_palette_items(items != nullptr ? *items : Json::array(), string_or(args, "query"));
  });
}

}  // namespace studio
