// The application menu bar and the status-item menu as plain data, and what
// each identified item does. The platform layer only draws them.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studio::host {

enum class StandardAction {
  None, About, Hide, HideOthers, ShowAll, Quit,
  Undo, Redo, Cut, Copy, Paste, SelectAll,
  Minimize, Maximize, FullScreen, CloseWindow,
};

struct MenuItem {
  std::string id;           // empty for standard items and separators
  std::string label;
  std::string accelerator;  // "CmdOrCtrl+," style; empty for none
  StandardAction standard = StandardAction::None;
  bool separator = false;
};

struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

// Chinese when the identity is the China edition's; decided once at start.
bool menus_use_chinese(std::string_view product_name, std::string_view bundle_identifier);

std::vector<Menu> application_menu_bar(bool chinese, std::string_view product_name);
std::vector<MenuItem> tray_menu(bool chinese, std::string_view mod_symbol);

// What an item does: bring the main window forward, then maybe send an event.
struct MenuAction {
  std::string event;  // empty: focus only
  nlohmann::ordered_json payload;
};
std::optional<MenuAction> application_menu_action(std::string_view id);
std::optional<MenuAction> tray_menu_action(std::string_view id);

}  // namespace studio::host
