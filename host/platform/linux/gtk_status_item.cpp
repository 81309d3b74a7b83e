#include "platform/linux/gtk_status_item.h"

#include <fstream>
#include <unistd.h>

namespace studio::host {
namespace {

// Writes a decodable PNG where the indicator can load it (it takes icon
// names or paths, not bytes); empty when the bytes are not a valid image.
std::filesystem::path write_icon(std::string_view png, const std::filesystem::path& dir) {
  GObjectPtr<GdkPixbufLoader> loader = adopt_ref(gdk_pixbuf_loader_new());
  gboolean ok = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(),
                                        nullptr);
  ok = gdk_pixbuf_loader_close(loader.get(), nullptr) && ok;
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (!pixbuf) return {};
  gtk_window_set_default_icon(pixbuf);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return {};
  std::filesystem::path file = dir / ("tray-" + std::to_string(getpid()) + ".png");
  std::ofstream(file, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
  return file;
}

// Writes `bytes` to `file`; false (and no file) when it cannot.
bool write_whole_file(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out.flush()) return true;
  out.close();
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return false;
}

// Writes the symbolic glyph as an unthemed icon into a folder of its own (the
// indicator's icon path); the name must end in "-symbolic" for the panel to
// repaint it. Empty when there is no SVG or it cannot be written.
std::filesystem::path write_symbolic_icon(std::string_view svg, const std::filesystem::path& dir,
                                          const std::string& application_id) {
  if (svg.find("<svg") == std::string_view::npos) return {};
  const std::filesystem::path icons = dir / "icons";
  std::error_code ec;
  std::filesystem::create_directories(icons, ec);
  if (ec) return {};
  std::filesystem::path file = icons / (application_id + "-status-" + std::to_string(getpid()) + "-symbolic.svg");
  return write_whole_file(file, svg) ? file : std::filesystem::path();
}

// Writes the pre-rendered glyph beside the SVG as "<name>.symbolic.png", the
// file GTK takes before the SVG for the same icon name. Empty when there is
// none or it cannot be written (the SVG alone still works).
std::filesystem::path write_symbolic_png(std::string_view png, const std::filesystem::path& svg_file) {
  if (png.size() < 4 || png.substr(1, 3) != "PNG") return {};
  std::filesystem::path file = svg_file.parent_path() / (svg_file.stem().string() + ".symbolic.png");
  return write_whole_file(file, png) ? file : std::filesystem::path();
}

}  // namespace

GtkStatusItem::~GtkStatusItem() {
  if (indicator_) app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_PASSIVE);
  std::error_code ignored;
  if (!icon_file_.empty()) std::filesystem::remove(icon_file_, ignored);
  if (!symbolic_icon_file_.empty()) std::filesystem::remove(symbolic_icon_file_, ignored);
  if (!symbolic_png_file_.empty()) std::filesystem::remove(symbolic_png_file_, ignored);
}

Result<void> GtkStatusItem::create(const std::vector<MenuItem>& items, std::string_view tooltip,
                                   std::string_view icon_png, std::string_view icon_symbolic_svg,
                                   std::string_view icon_symbolic_png, MenuContext* context) {
  GtkWidget* menu = build_menu(items, context, nullptr);
  const DesktopIdentity& identity = context->identity;
  icon_file_ = write_icon(icon_png, identity.runtime_dir);
  std::string icon = icon_file_.string();
  if (icon.empty()) {
    const char* name = gtk_window_get_default_icon_name();
    icon = name ? name : "";
  }
  symbolic_icon_file_ = write_symbolic_icon(icon_symbolic_svg, identity.runtime_dir, identity.application_id);
  if (!symbolic_icon_file_.empty()) {
    symbolic_png_file_ = write_symbolic_png(icon_symbolic_png, symbolic_icon_file_);
    icon = symbolic_icon_file_.stem().string();
  }
  indicator_ = adopt_ref(app_indicator_new(identity.application_id.c_str(), icon.c_str(),
                                           APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
  if (!indicator_) return Error{"could not create the status item"};
  if (!symbolic_icon_file_.empty()) {
    app_indicator_set_icon_theme_path(indicator_.get(), symbolic_icon_file_.parent_path().c_str());
  }
  const std::string title(tooltip);
  app_indicator_set_title(indicator_.get(), title.c_str());
  if (!icon.empty()) app_indicator_set_icon_full(indicator_.get(), icon.c_str(), title.c_str());
  app_indicator_set_menu(indicator_.get(), GTK_MENU(menu));
  app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
  return {};
}

}  // namespace studio::host
