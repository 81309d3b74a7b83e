/*
 * Builds the menu bar and the tray menu as plain MenuItem data in English or Chinese, and maps the
 * ids of the app's own items to the action each one triggers. Separators carry only the flag,
 * standard items carry a StandardAction and no id, and custom items carry an id. Every id passed
 * to item() here has a matching branch in application_menu_action or tray_menu_action, so a new
 * custom item needs a branch there as well.
 */
#include "app/menus.h"

#include "app/edition_flavour.h"

namespace studio::host {
namespace {

MenuItem separator() {
  MenuItem m;
  m.separator = true;
  return m;
}
// Leaves id empty, so the action lookups below never match a standard item; the StandardAction
// alone tells the platform layer what to do.
MenuItem standard(StandardAction a, std::string label, std::string accel = "") {
  MenuItem m;
  m.label = std::move(label);
  m.accelerator = std::move(accel);
  m.standard = a;
  return m;
}
MenuItem item(std::string id, std::string label, std::string accel = "") {
  MenuItem m;
  m.id = std::move(id);
  m.label = std::move(label);
  m.accelerator = std::move(accel);
  return m;
}

}  // namespace

// The language follows the edition identity alone; either the product name or the bundle
// identifier can select Chinese, as the tests show.
bool menus_use_chinese(std::string_view product_name, std::string_view bundle_identifier) {
  return is_wexo_identity(product_name, bundle_identifier);
}

std::vector<Menu> application_menu_bar(bool zh, std::string_view product_name) {
  const std::string name(product_name);
  auto t = [zh](const char* en, const char* cn) { return std::string(zh ? cn : en); };
  // The first menu is titled with the product name, and several labels append it: with name
  // "Studio", English gives "About Studio" and "Quit Studio", while the Chinese prefixes take no
  // space.
  Menu app{name,
           {standard(StandardAction::About, t("About ", "关于") + name),
            separator(),
            item("menu_preferences", t("Preferences…", "偏好设置…"), "CmdOrCtrl+,"),
            item("menu_check_update", t("Check for Updates…", "检查更新…")),
            separator(),
            standard(StandardAction::Hide, t("Hide ", "隐藏") + name, "CmdOrCtrl+H"),
            standard(StandardAction::HideOthers, t("Hide Others", "隐藏其他")),
            standard(StandardAction::ShowAll, t("Show All", "全部显示")),
            separator(),
            standard(StandardAction::Quit, t("Quit ", "退出") + name, "CmdOrCtrl+Q")}};
  Menu edit{t("Edit", "编辑"),
            {standard(StandardAction::Undo, t("Undo", "撤销"), "CmdOrCtrl+Z"),
             standard(StandardAction::Redo, t("Redo", "重做"), "CmdOrCtrl+Shift+Z"),
             separator(),
             standard(StandardAction::Cut, t("Cut", "剪切"), "CmdOrCtrl+X"),
             standard(StandardAction::Copy, t("Copy", "复制"), "CmdOrCtrl+C"),
             standard(StandardAction::Paste, t("Paste", "粘贴"), "CmdOrCtrl+V"),
             standard(StandardAction::SelectAll, t("Select All", "全选"), "CmdOrCtrl+A")}};
  Menu window{t("Window", "窗口"),
              {standard(StandardAction::Minimize, t("Minimize", "最小化"), "CmdOrCtrl+M"),
               standard(StandardAction::Maximize, t("Zoom", "缩放")),
               standard(StandardAction::FullScreen, t("Enter Full Screen", "进入全屏幕"), "F11"),
               separator(),
               standard(StandardAction::CloseWindow, t("Close Window", "关闭窗口"), "CmdOrCtrl+W")}};
  // The order matters because callers and tests index the result as app, edit, window.
  return {app, edit, window};
}

std::vector<MenuItem> tray_menu(bool zh, std::string_view mod_symbol) {
  const std::string mod(mod_symbol);
  auto t = [zh](const char* en, const char* cn) { return std::string(zh ? cn : en); };
  // The modifier text is spliced into each shortcut hint, so with "Ctrl+" the first page item ends
  // in "(Ctrl+1)"; the digits 1 to 4 are fixed by position.
  return {
      item("tray_open", t("Open Zentrova Studio", "打开语帆")),
      separator(),
      item("tray_discover", t("Home · Explore & Map (", "首页 · 探索与成长地图 (") + mod + "1)"),
      item("tray_sprint", t("Daily Growth (", "今日成长 (") + mod + "2)"),
      item("tray_camps", t("Bootcamps (", "训练营 (") + mod + "3)"),
      item("tray_vault", t("Profile (", "我的 (") + mod + "4)"),
      separator(),
      item("tray_check_update", t("Check for Updates…", "检查更新…")),
      separator(),
      standard(StandardAction::Quit, t("Quit", "退出")),
  };
}

std::optional<MenuAction> application_menu_action(std::string_view id) {
  // A null payload means the event is sent without data; any id not listed, including the empty id
  // of standard items, gives no action.
  if (id == "menu_preferences") return MenuAction{"studio://open-preferences", nullptr};
  if (id == "menu_check_update") return MenuAction{"desktop-check-update", nullptr};
  return std::nullopt;
}

std::optional<MenuAction> tray_menu_action(std::string_view id) {
  // An empty event only brings the main window forward; the navigate entries send the page name as
  // a JSON string payload.
  if (id == "tray_open") return MenuAction{"", nullptr};
  if (id == "tray_discover") return MenuAction{"studio://navigate", "discover"};
  if (id == "tray_sprint") return MenuAction{"studio://navigate", "sprint"};
  if (id == "tray_camps") return MenuAction{"studio://navigate", "camps"};
  if (id == "tray_vault") return MenuAction{"studio://navigate", "vault"};
  if (id == "tray_check_update") return MenuAction{"desktop-check-update", nullptr};
  return std::nullopt;
}

}  // namespace studio::host
