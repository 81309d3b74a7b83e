#include "app/self_check.h"

#include <cstdlib>
#include <fstream>

namespace studio::host {

const char* const kSelfTestScript = R"JS(
(() => {
  const report = () => {
    const ready = document.querySelector('[data-studio-ready="true"]');
    if (!ready) return false;
    window.__STUDIO_HOST__.invoke('studio_selftest_report', { text: document.body.innerText });
    return true;
  };
  const observer = new MutationObserver(() => { if (report()) observer.disconnect(); });
  document.addEventListener('DOMContentLoaded', () => {
    if (!report()) observer.observe(document.body, { subtree: true, childList: true, attributes: true });
  });
})();)JS";

std::optional<std::string> self_test_report_path() {
  const char* report = std::getenv("STUDIO_SELFTEST_REPORT");
  if (!report || !*report) return std::nullopt;
  return std::string(report);
}

void register_self_test(CommandRegistry& registry, std::string report_path, std::function<WebWindow*()> window,
                        std::chrono::steady_clock::time_point started) {
  registry.add({"studio_selftest_report", {{"text", ArgType::Text, false}}, RunsOn::Main,
                [report_path = std::move(report_path), window = std::move(window), started](const Args& a) {
                  WebWindow* w = window();
                  if (w == nullptr) return CommandResult::failure("no window yet");
                  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count();
                  auto [width, height] = w->inner_size();
                  Json out{{"title", w->title()},
                           {"width", width},
                           {"height", height},
                           {"visible", w->visible()},
                           {"pageText", a.text("text") ? *a.text("text") : ""},
                           {"msSinceStart", elapsed}};
                  std::ofstream(report_path) << out.dump() << "\n";
                  return CommandResult::success();
                }});
}

}  // namespace studio::host
