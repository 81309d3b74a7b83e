// Menus drawn with GTK: the menu bar inside the main window and the status
// item's menu. Standard items act by themselves; identified items go to the
// application's callback.
#pragma once

#include "platform/desktop.h"
#include "platform/linux/gtk_web_window.h"

#include <gtk/gtk.h>

namespace studio::host {

// What the items of one menu tree act on and report to.
struct MenuContext {
  MenuCallbacks callbacks;
  GtkWebWindow* window = nullptr;  // target of the window and editing items
  DesktopIdentity identity;        // the About panel
};

// A menu of `items`; each item keeps a pointer to `context`, which must
// outlive the menu. `accel` (optional) receives the items' shortcuts.
GtkWidget* build_menu(const std::vector<MenuItem>& items, MenuContext* context, GtkAccelGroup* accel);

// The menu bar at the top of `window`, with its shortcuts.
Result<void> install_gtk_menu_bar(GtkWebWindow& window, const std::vector<Menu>& menus, MenuContext* context);

}  // namespace studio::host
