/*
 * Implements the shell commands the page may call: opening HTTPS links in the browser, revealing
 * an exported file, reporting fixed platform facts and restarting the app. Each operation goes
 * through a ShellLauncher. Its system version wires up the platform openers and lists the user's
 * download and documents folders as the only places a reveal may point into, and
 * register_shell_commands shares one launcher among the commands that need it.
 */
#include "app/shell_actions.h"

#include "app/app_identity.h"
#include "app/exit_flag.h"
#include "net/url.h"
#include "platform/system_shell.h"

#include <cctype>

namespace studio::host {
namespace fs = std::filesystem;

namespace {

std::string trim(std::string_view s) {
  // The cast to unsigned char keeps isspace defined for bytes above 127.
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Component-wise prefix test of two canonical paths.
bool is_within(const fs::path& file, const fs::path& root) {
  // Walks the root's components and requires the file to match each one. For root
  // /home/u/Downloads, /home/u/Downloads/a.txt passes, while /home/u/Downloads2/a.txt fails at the
  // last root component, unlike a plain string prefix test.
  auto f = file.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++f) {
    if (r->empty()) continue;  // trailing separator
    if (f == file.end() || *f != *r) return false;
  }
  return true;
}

}  // namespace

ShellLauncher system_shell_launcher() {
  return ShellLauncher{
      .open_url = launch_url_opener,
      .reveal_file = launch_file_reveal,
      .reveal_roots =
          [] {
            std::vector<fs::path> roots;
            // Folders the system does not report are skipped, so the list can be empty, and then
            // every reveal is blocked.
            for (const char* name : {"DOWNLOAD", "DOCUMENTS"}) {
              if (auto dir = user_directory(name)) roots.push_back(*dir);
            }
            return roots;
          },
  };
}

CommandResult open_external_url(const ShellLauncher& shell, std::string_view url) {
  auto parsed = parse_url(url);
  if (!parsed) return CommandResult::failure("Invalid external URL: " + parsed.error().message);
  const Url& u = *parsed;
  // Only the scheme is checked here, and the browser receives the parser's serialized form rather
  // than the raw text.
  if (u.scheme != "https") return CommandResult::failure("Only HTTPS external URLs may be opened.");
  if (auto opened = shell.open_url(u.serialize()); !opened) {
    return CommandResult::failure("Failed to open browser: " + opened.error().message);
  }
  return CommandResult::success();
}

CommandResult reveal_in_finder(const ShellLauncher& shell, std::string_view path) {
  // The roots are fetched on every call, so changes to the user folders take effect without a
  // restart.
  const std::vector<fs::path> roots = shell.reveal_roots();
  const std::string trimmed = trim(path);
  if (trimmed.empty()) return CommandResult::failure("Reveal path must not be empty.");
  std::error_code ec;
  // Canonicalizing resolves symbolic links and dot segments and fails for a missing file, so the
  // containment test below sees the real target.
  const fs::path canonical = fs::canonical(trimmed, ec);
  if (ec) return CommandResult::failure("Exported file not found: " + ec.message());
  if (!fs::is_regular_file(canonical, ec)) {
    return CommandResult::failure("Only exported files may be revealed.");
  }
  bool permitted = false;
  for (const auto& root : roots) {
    std::error_code root_ec;
    // Roots are canonicalized the same way so both sides compare like for like; a root that cannot
    // be resolved is skipped.
    fs::path canonical_root = fs::canonical(root, root_ec);
    if (root_ec) continue;
    if (is_within(canonical, canonical_root)) {
      permitted = true;
      break;
    }
  }
  if (!permitted) {
    return CommandResult::failure("Blocked reveal path outside permitted export directories.");
  }
  if (auto revealed = shell.reveal_file(canonical); !revealed) {
    return CommandResult::failure("Failed to reveal file in Finder: " + revealed.error().message);
  }
  return CommandResult::success();
}

Json platform_runtime_info() {
  // The truth of this build; fixed at compile time.
  return Json{{"os", "linux"},
              {"arch", identity::kArch},
              {"appVersion", identity::kVersion},
              {"isMacos", false},
              {"isWindows", false},
              {"modSymbol", "Ctrl+"}};
}

void register_shell_commands(CommandRegistry& registry, ShellLauncher shell,
                             std::function<bool()> restart) {
  auto shared = std::make_shared<ShellLauncher>(std::move(shell));
  registry.add({"open_external_url", {{"url", ArgType::Text, true}}, RunsOn::Main,
                [shared](const Args& a) { return open_external_url(*shared, *a.text("url")); }});
  registry.add({"reveal_in_finder", {{"path", ArgType::Text, true}}, RunsOn::Main,
                [shared](const Args& a) { return reveal_in_finder(*shared, *a.text("path")); }});
  registry.add({"get_platform_runtime_info", {}, RunsOn::Main,
                [](const Args&) { return CommandResult::success(platform_runtime_info()); }});
  registry.add({"restart_app", {}, RunsOn::Main, [restart](const Args&) {
                  request_app_exit();
                  // The exit is requested before the restart, and a successful restart sends no
                  // reply.
                  if (restart()) return CommandResult::no_reply();
                  return CommandResult::failure("Failed to restart the application.");
                }});
}

}  // namespace studio::host
