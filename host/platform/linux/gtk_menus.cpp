/*
 * Builds GTK menus from MenuItem lists, tying each item's activate signal to a heap binding that
 * holds the shared context and a copy of the item. When an item is activated, a standard action
 * runs directly against the context's window and web view; any other item passes its id to
 * on_item. install_gtk_menu_bar packs a bar into the window's box and shares one accelerator group
 * among all its menus. Shortcut specs such as "CmdOrCtrl+Shift+Z" are translated into GTK's
 * accelerator syntax.
 */
#include "platform/linux/gtk_menus.h"

#include <cctype>

namespace studio::host {
namespace {

// "CmdOrCtrl+Shift+Z" → "<Control><Shift>z"
std::string gtk_accelerator(const std::string& spec) {
  std::string out;
  std::string rest = spec;
  for (;;) {
    size_t plus = rest.find('+');
    // The loop stops at the last '+', or when '+' is the final character. For "Ctrl++", "Ctrl"
    // becomes "<Control>" and "+" remains as the key.
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    std::string mod = rest.substr(0, plus);
    // Modifiers other than these four are dropped without a trace.
    if (mod == "CmdOrCtrl" || mod == "Ctrl") out += "<Control>";
    else if (mod == "Shift") out += "<Shift>";
    else if (mod == "Alt") out += "<Alt>";
    rest = rest.substr(plus + 1);
  }
  // Traces: "CmdOrCtrl+," gives "<Control>comma"; "Shift+A" gives "<Shift>a"; longer key names
  // such as "F5" pass through unchanged.
  if (rest == ",") rest = "comma";
  else if (rest.size() == 1) rest = std::string(1, static_cast<char>(std::tolower(rest[0])));
  return out + rest;
}

struct ItemBinding {
  MenuContext* context;
  MenuItem item;
};

void edit(WebKitWebView* view, const char* command) {
  if (view) webkit_web_view_execute_editing_command(view, command);
}

void run_standard(const ItemBinding& b) {
  GtkWebWindow* w = b.context->window;
  // The window can be null for tray menus made before the main window; window actions then skip,
  // and About opens without a parent.
  GtkWindow* win = w ? w->gtk_window() : nullptr;
  WebKitWebView* view = w ? w->view() : nullptr;
  switch (b.item.standard) {
    case StandardAction::About:
      gtk_show_about_dialog(win, "program-name", b.context->identity.product_name.c_str(), "version",
                            b.context->identity.version.c_str(), nullptr);
      break;
    case StandardAction::Hide:
      if (win) gtk_widget_hide(GTK_WIDGET(win));
      break;
    case StandardAction::ShowAll:
      if (win) gtk_window_present(win);
      break;
    case StandardAction::HideOthers:
      break;  // no equivalent on this desktop
    case StandardAction::Quit:
      if (b.context->callbacks.on_quit) b.context->callbacks.on_quit();
      break;
    case StandardAction::Undo: edit(view, WEBKIT_EDITING_COMMAND_UNDO); break;
    case StandardAction::Redo: edit(view, WEBKIT_EDITING_COMMAND_REDO); break;
    case StandardAction::Cut: edit(view, WEBKIT_EDITING_COMMAND_CUT); break;
    case StandardAction::Copy: edit(view, WEBKIT_EDITING_COMMAND_COPY); break;
    case StandardAction::Paste: edit(view, WEBKIT_EDITING_COMMAND_PASTE); break;
    case StandardAction::SelectAll: edit(view, WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
    case StandardAction::Minimize:
      if (win) gtk_window_iconify(win);
      break;
    case StandardAction::Maximize:
      if (win) {
        if (gtk_window_is_maximized(win)) gtk_window_unmaximize(win);
        else gtk_window_maximize(win);
      }
      break;
    case StandardAction::FullScreen:
      if (win) {
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(win));
        // The fullscreen state is read from the GdkWindow; a window that is not yet realized
        // counts as not fullscreen, so it is made fullscreen.
        bool full = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
        if (full) gtk_window_unfullscreen(win);
        else gtk_window_fullscreen(win);
      }
      break;
    case StandardAction::CloseWindow:
      if (win) gtk_window_close(win);
      break;
    case StandardAction::None:
      break;
  }
}

void on_item_activate(GtkMenuItem*, gpointer data) {
  auto* b = static_cast<ItemBinding*>(data);
  // Standard actions take precedence: on_item is never called for an item that has one, whatever
  // its id.
  if (b->item.standard != StandardAction::None) {
    run_standard(*b);
  } else if (b->context->callbacks.on_item) {
    b->context->callbacks.on_item(b->item.id);
  }
}

}  // namespace

GtkWidget* build_menu(const std::vector<MenuItem>& items, MenuContext* context, GtkAccelGroup* accel) {
  GtkWidget* menu = gtk_menu_new();
  if (accel) gtk_menu_set_accel_group(GTK_MENU(menu), accel);
  for (const auto& item : items) {
    GtkWidget* widget = item.separator ? gtk_separator_menu_item_new()
                                       : gtk_menu_item_new_with_label(item.label.c_str());
    // Separators get no handler and no shortcut.
    if (!item.separator) {
      // The binding lives exactly as long as the item's handler.
      g_signal_connect_data(widget, "activate", G_CALLBACK(on_item_activate), new ItemBinding{context, item},
                            [](gpointer p, GClosure*) { delete static_cast<ItemBinding*>(p); },
                            GConnectFlags(0));
      if (accel && !item.accelerator.empty()) {
        guint key = 0;
        GdkModifierType mods{};
        gtk_accelerator_parse(gtk_accelerator(item.accelerator).c_str(), &key, &mods);
        // A key of 0 means GTK could not parse the translated spec; the item then has no shortcut
        // but still works when clicked.
        if (key != 0) gtk_widget_add_accelerator(widget, "activate", accel, key, mods, GTK_ACCEL_VISIBLE);
      }
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
  }
  // Items are shown with the menu, so no extra call is needed when it is attached as a submenu or
  // to the indicator.
  gtk_widget_show_all(menu);
  return menu;
}

Result<void> install_gtk_menu_bar(GtkWebWindow& window, const std::vector<Menu>& menus, MenuContext* context) {
  GtkWidget* bar = gtk_menu_bar_new();
  if (!bar) return Error{"could not create the menu bar"};
  // Our reference is dropped when this function returns; the window's reference keeps the group
  // and its shortcuts alive.
  GObjectPtr<GtkAccelGroup> accel = adopt_ref(gtk_accel_group_new());
  gtk_window_add_accel_group(window.gtk_window(), accel.get());  // the window keeps its own reference
  for (const auto& menu : menus) {
    GtkWidget* top = gtk_menu_item_new_with_label(menu.title.c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), build_menu(menu.items, context, accel.get()));
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  // pack_start puts the bar above the web view, which attach_view packs with pack_end.
  gtk_box_pack_start(GTK_BOX(window.box()), bar, FALSE, FALSE, 0);
  gtk_widget_show_all(bar);
  return {};
}

}  // namespace studio::host
