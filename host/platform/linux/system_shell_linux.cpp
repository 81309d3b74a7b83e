// Linux: xdg-open for links, the file manager's D-Bus ShowItems for reveal
// (xdg-open of the folder when no file manager answers), XDG user folders.
#include "platform/system_shell.h"

#include "platform/xdg_user_dirs.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace studio::host {
namespace {

// Filled by `remember_process_arguments` and read by `relaunch_current_process`.
std::vector<std::string>& saved_arguments() {
  static std::vector<std::string> args;
  return args;
}

// The program's path at start. An installed update swaps the install folder,
// after which /proc/self/exe still names the replaced program; the path
// names the new one.
std::string& saved_program_path() {
  static std::string path;
  return path;
}

// `raw` points into the strings of `argv`, which outlive the call. `argv[0]` is looked up in
// `PATH`, and the child's output goes to /dev/null.
Result<void> spawn_detached(const std::vector<std::string>& argv) {
  std::vector<char*> raw;
  for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  // Set only on failure; its message is copied before it is freed.
  GError* error = nullptr;
  // Without DO_NOT_REAP_CHILD GLib reaps the child itself; we never wait.
  gboolean ok = g_spawn_async(nullptr, raw.data(), nullptr,
                              static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH |
                                                       G_SPAWN_STDOUT_TO_DEV_NULL |
                                                       G_SPAWN_STDERR_TO_DEV_NULL),
                              nullptr, nullptr, nullptr, &error);
  if (ok) return {};
  std::string message = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return Error{std::move(message)};
}

std::string home_directory() {
  const char* home = std::getenv("HOME");
  // With `HOME` unset this yields an empty string, and the paths built from it become relative,
  // for example `path("") / ".config"` is ".config".
  return home ? home : "";
}

}  // namespace

Result<void> launch_url_opener(std::string_view url) {
  return spawn_detached({"xdg-open", std::string(url)});
}

Result<void> launch_file_reveal(const std::filesystem::path& file) {
  GError* error = nullptr;
  // With no session bus, `bus` is null and `error` is set, and control falls through to xdg-open.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus != nullptr) {
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    if (uri) g_variant_builder_add(&items, "s", uri);
    // `NO_AUTO_START` keeps the bus from launching a file manager that is not running; the call
    // waits at most 2000 ms. The second argument of `ShowItems` is an empty startup id.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &items, ""), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, nullptr);
    g_free(uri);
    g_object_unref(bus);
    // Null when no service answers or the call fails; that call's own error is not collected.
    if (reply != nullptr) {
      g_variant_unref(reply);
      return {};
    }
  }
  if (error) g_error_free(error);
  // No file manager service: open the containing folder instead.
  return spawn_detached({"xdg-open", file.parent_path().string()});
}

std::optional<std::filesystem::path> user_directory(std::string_view xdg_name) {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  const std::string home = home_directory();
  // An empty `XDG_CONFIG_HOME` is treated as unset, so with `HOME`=/home/u the file read is
  // /home/u/.config/user-dirs.dirs.
  std::filesystem::path config =
      (config_home && *config_home) ? std::filesystem::path(config_home)
                                    : std::filesystem::path(home) / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::stringstream text;
  // A missing file leaves the text empty, and it is still passed on with `home`.
  if (in) text << in.rdbuf();
  return resolve_xdg_user_dir(text.str(), xdg_name, home);
}

std::filesystem::path application_data_directory(std::string_view bundle_identifier) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base = (data_home && *data_home)
                                   ? std::filesystem::path(data_home)
                                   : std::filesystem::path(home_directory()) / ".local" / "share";
  // With `XDG_DATA_HOME` unset, `HOME`=/home/u and the id "app", this gives
  // /home/u/.local/share/app.
  return base / std::string(bundle_identifier);
}

std::filesystem::path application_cache_directory(std::string_view bundle_identifier) {
  return std::filesystem::path(g_get_user_cache_dir()) / std::string(bundle_identifier);
}

std::filesystem::path application_runtime_directory(std::string_view bundle_identifier) {
  return std::filesystem::path(g_get_user_runtime_dir()) / std::string(bundle_identifier);
}

void remember_process_arguments(int argc, char** argv) {
  auto& args = saved_arguments();
  args.assign(argv, argv + argc);
  char buffer[4096];
  // `readlink` writes no terminator and returns the byte count, which is used as the length. On
  // failure the path stays empty, and relaunch then falls back to /proc/self/exe.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  saved_program_path() = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

void relaunch_current_process() {
  auto& args = saved_arguments();
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  // `execv` returns only on failure, so the /proc/self/exe attempt runs only if the saved path
  // failed. If both fail, control returns to the caller.
  if (!saved_program_path().empty()) execv(saved_program_path().c_str(), raw.data());
  execv("/proc/self/exe", raw.data());
}

}  // namespace studio::host
