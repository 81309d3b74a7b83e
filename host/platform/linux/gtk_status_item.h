// The status item (Ayatana AppIndicator): an icon with a tooltip and a menu.
#pragma once

#include "platform/linux/gobject_ptr.h"
#include "platform/linux/gtk_menus.h"

#include <libayatana-appindicator/app-indicator.h>

namespace studio::host {

class GtkStatusItem {
 public:
  GtkStatusItem() = default;
  ~GtkStatusItem();
  GtkStatusItem(const GtkStatusItem&) = delete;
  GtkStatusItem& operator=(const GtkStatusItem&) = delete;

  // Shows the item with the symbolic SVG, which the panel repaints in its own
  // foreground colour (beside it the pre-rendered `icon_symbolic_png`, which
  // GTK prefers when it draws the item in this process); without an SVG, the
  // PNG bytes (the default window icon when they do not decode, else none).
  // `context` must outlive the item.
  Result<void> create(const std::vector<MenuItem>& items, std::string_view tooltip, std::string_view icon_png,
                      std::string_view icon_symbolic_svg, std::string_view icon_symbolic_png,
                      MenuContext* context);

 private:
  GObjectPtr<AppIndicator> indicator_;
  std::filesystem::path icon_file_;
  std::filesystem::path symbolic_icon_file_;
  std::filesystem::path symbolic_png_file_;
};

}  // namespace studio::host
