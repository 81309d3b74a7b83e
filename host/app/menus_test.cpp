/*
 * Checks the menu labels in both languages, the shape of the menu bar, and the mapping from item
 * ids to actions.
 */
#include "app/menus.h"

#include <gtest/gtest.h>

namespace studio::host {
namespace {

// Flattens items to their labels, with "-" for each separator, so a whole menu compares as one
// vector.
std::vector<std::string> labels(const std::vector<MenuItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.separator ? "-" : i.label);
  return out;
}

// Chinese is chosen by either a matching product name or a matching bundle identifier; an
// unrelated pair gives English.
TEST(Menus, LanguageFollowsTheIdentity) {
  EXPECT_TRUE(menus_use_chinese("语帆", "com.example"));
  EXPECT_TRUE(menus_use_chinese("Studio", "com.mirathen.wexo.desktop"));
  EXPECT_FALSE(menus_use_chinese("Zentrova AI", "com.zentrovaai.desktop"));
}

TEST(Menus, TrayMenuInBothLanguages) {
  EXPECT_EQ(labels(tray_menu(true, "Ctrl+")),
            (std::vector<std::string>{"打开语帆", "-", "首页 · 探索与成长地图 (Ctrl+1)", "今日成长 (Ctrl+2)",
                                      "训练营 (Ctrl+3)", "我的 (Ctrl+4)", "-", "检查更新…", "-", "退出"}));
  EXPECT_EQ(labels(tray_menu(false, "Ctrl+")),
            (std::vector<std::string>{"Open Zentrova Studio", "-", "Home · Explore & Map (Ctrl+1)",
                                      "Daily Growth (Ctrl+2)", "Bootcamps (Ctrl+3)", "Profile (Ctrl+4)", "-",
                                      "Check for Updates…", "-", "Quit"}));
}

TEST(Menus, MenuBarHasThreeMenusWithTheIdentifiedItems) {
  auto bar = application_menu_bar(true, "语帆");
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_EQ(bar[0].title, "语帆");
  EXPECT_EQ(bar[1].title, "编辑");
  EXPECT_EQ(bar[2].title, "窗口");
  // Index 2 is Preferences because About and a separator come first in the app menu.
  EXPECT_EQ(bar[0].items[2].id, "menu_preferences");
  EXPECT_EQ(bar[0].items[2].label, "偏好设置…");
  EXPECT_EQ(bar[0].items[2].accelerator, "CmdOrCtrl+,");
  EXPECT_EQ(bar[0].items[3].id, "menu_check_update");
  auto en = application_menu_bar(false, "Zentrova AI");
  EXPECT_EQ(en[0].items[2].label, "Preferences…");
  EXPECT_EQ(en[1].title, "Edit");
  EXPECT_EQ(en[2].title, "Window");
}

// A null event means the lookup must return nothing, while the empty event for tray_open is a real
// focus-only action, so the two cases are kept distinct.
TEST(Menus, ItemsMapToFocusAndEvents) {
  struct Case {
    bool tray;
    const char* id;
    const char* event;  // nullptr: no action at all
    nlohmann::ordered_json payload;
  } cases[] = {
      {false, "menu_preferences", "studio://open-preferences", nullptr},
      {false, "menu_check_update", "desktop-check-update", nullptr},
      {false, "about", nullptr, nullptr},
      {true, "tray_open", "", nullptr},
      {true, "tray_discover", "studio://navigate", "discover"},
      {true, "tray_sprint", "studio://navigate", "sprint"},
      {true, "tray_camps", "studio://navigate", "camps"},
      {true, "tray_vault", "studio://navigate", "vault"},
      {true, "tray_check_update", "desktop-check-update", nullptr},
      {true, "tray_unknown", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Each case names its own lookup, since menu-bar ids and tray ids are resolved by separate
    // functions.
    auto action = c.tray ? tray_menu_action(c.id) : application_menu_action(c.id);
    if (!c.event) {
      EXPECT_FALSE(action.has_value());
      continue;
    }
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(action->event, c.event);
    // A nullptr payload builds a JSON null, which matches actions that send no data.
    EXPECT_EQ(action->payload, c.payload);
  }
}

}  // namespace
}  // namespace studio::host
