#include "app/self_check.h"

#include "app/launch_steps_script.h"

#include <cstdlib>
#include <fstream>

namespace studio::host {

namespace {

constexpr const char* kSelfTestReportScript = R"JS(
(() => {
  const report = () => {
    const ready = document.querySelector('[data-studio-ready="true"]');
    if (!ready) return false;
    window.__STUDIO_HOST__.invoke('studio_selftest_report',
                                  { text: document.body.innerText, launch: window.__studioLaunchSteps() });
    return true;
  };
  const observer = new MutationObserver(() => { if (report()) observer.disconnect(); });
  document.addEventListener('DOMContentLoaded', () => {
    if (!report()) observer.observe(document.body, { subtree: true, childList: true, attributes: true });
  });
})();)JS";

const std::string& self_test_script() {
  static const std::string script = std::string(kLaunchStepsScript) + kSelfTestReportScript;
  return script;
}

}  // namespace

const char* const kSelfTestScript = self_test_script().c_str();

std::optional<std::string> self_test_vault_sizes() {
  const char* sizes = std::getenv("STUDIO_SELFTEST_VAULT_MB");
  if (!sizes || !*sizes) return std::nullopt;
  return std::string(sizes);
}

std::string vault_round_trip_script(const std::string& sizes) {
  std::string list;
  for (char c : sizes) {
    if ((c >= '0' && c <= '9') || c == ',' || c == '.') list += c;
  }
  return R"JS(
(() => {
  const sizes = [)JS" + list + R"JS(];
  const host = window.__STUDIO_HOST__;
  const doc = (mb) => {
    // A vault-like document: many small events with text that needs escaping.
    const event = JSON.stringify({ operationId: 'op', note: 'a "quoted" note\n结营 😀', at: 1 });
    const parts = [];
    let size = 0;
    while (size < mb * 1048576) { parts.push(event); size += event.length + 1; }
    return '{"v3TrackStates":{"t":{"eventLedger":[' + parts.join(',') + ']}}}';
  };
  const time = async (f) => { const t = performance.now(); const v = await f(); return [performance.now() - t, v]; };
  const run = async () => {
    const results = [];
    for (const mb of sizes) {
      const text = doc(mb);
      const q = new URLSearchParams({ editionId: 'bench', accountId: 'mb' + mb }).toString();
      const url = host.endpoints.vault + '?' + q;
      await host.invoke('studio_selftest_probe_reset', {});
      // Sent as bytes, as the app sends the core's document.
      const bytes = new TextEncoder().encode(text);
      const [saveMs] = await time(() => fetch(url, { method: 'PUT', body: bytes }).then((r) => r.status));
      // Loaded as the app loads it: gzipped when large, inflated by the engine.
      const inflate = (r) => r.headers.get('X-Vault-Encoding') === 'gzip'
        ? new Response(r.body.pipeThrough(new DecompressionStream('gzip'))).text() : r.text();
      const [loadMs, loaded] = await time(() => fetch(url + '&encoding=gzip').then(inflate));
      const endpointProbe = await host.invoke('studio_selftest_probe_reset', {});
      const channel = window.__STUDIO_HOST_CHANNEL__;
      let channelResult = null;
      if (channel) {
        // The web process's side channel: bytes in shared memory, the answer as bytes.
        const ask = (method, query, body) => new Promise((settle, fail) =>
          channel.request(method, host.endpoints.vault, query, body,
            (status, answer, error) => (status ? settle(answer) : fail(new Error(error)))));
        const cq = new URLSearchParams({ editionId: 'bench', accountId: 'ch' + mb }).toString();
        const [chSaveMs] = await time(() => ask('PUT', cq, bytes));
        const [chLoadMs, chLoaded] = await time(() => ask('GET', cq, null));
        const channelProbe = await host.invoke('studio_selftest_probe_reset', {});
        channelResult = { saveMs: chSaveMs, loadMs: chLoadMs, same: new TextDecoder().decode(chLoaded) === text,
                          mainThreadMaxMs: channelProbe };
      }
      const args = { editionId: 'bench', accountId: 'cmd' + mb };
      const [cmdSaveMs] = await time(() => host.invoke('save_learner_vault', { ...args, payload: text }));
      const [cmdLoadMs, cmdLoaded] = await time(() => host.invoke('load_learner_vault', args));
      const commandProbe = await host.invoke('studio_selftest_probe_reset', {});
      results.push({ mb, bytes: text.length, channel: channelResult,
                     endpoint: { saveMs, loadMs, same: loaded === text, mainThreadMaxMs: endpointProbe },
                     command: { saveMs: cmdSaveMs, loadMs: cmdLoadMs, same: cmdLoaded === text, mainThreadMaxMs: commandProbe } });
    }
    await host.invoke('studio_selftest_vault_report', { text: JSON.stringify(results) });
  };
  document.addEventListener('DOMContentLoaded', () => setTimeout(() => run().catch((e) =>
    host.invoke('studio_selftest_vault_report', { text: JSON.stringify({ error: String(e) }) })), 500));
})();)JS";
}

MainThreadProbe::MainThreadProbe(Desktop& desktop) : desktop_(desktop) {
  thread_ = std::thread([this] {
    using clock = std::chrono::steady_clock;
    while (!stop_) {
      if (*in_flight_ == 0) {
        ++*in_flight_;
        const auto posted = clock::now();
        desktop_.run_on_main([posted, in_flight = in_flight_, longest = &longest_us_] {
          const long long waited =
              std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - posted).count();
          long long seen = longest->load();
          while (waited > seen && !longest->compare_exchange_weak(seen, waited)) {
          }
          --*in_flight;
        });
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
}

MainThreadProbe::~MainThreadProbe() {
  stop_ = true;
  thread_.join();
}

void register_vault_round_trip(CommandRegistry& registry, std::string report_path, MainThreadProbe& probe) {
  registry.add({"studio_selftest_probe_reset", {}, RunsOn::Main, [&probe](const Args&) {
                  const double longest = probe.longest_wait_ms();
                  probe.reset();
                  return CommandResult::success(longest);
                }});
  registry.add({"studio_selftest_vault_report", {{"text", ArgType::Text, false}}, RunsOn::Main,
                [report_path = std::move(report_path)](const Args& a) {
                  std::ofstream(report_path) << (a.text("text") ? *a.text("text") : "") << "\n";
                  return CommandResult::success();
                }});
}

std::optional<std::string> self_test_report_path() {
  const char* report = std::getenv("STUDIO_SELFTEST_REPORT");
  if (!report || !*report) return std::nullopt;
  return std::string(report);
}

void register_self_test(CommandRegistry& registry, std::string report_path, std::function<WebWindow*()> window,
                        std::chrono::steady_clock::time_point started) {
  registry.add({"studio_selftest_report", {{"text", ArgType::Text, false}, {"launch", ArgType::Text, false}},
                RunsOn::Main,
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
                  // The page's launch steps, when it sent a JSON object of them.
                  if (const std::string* launch = a.text("launch")) {
                    Json steps = Json::parse(*launch, nullptr, false);
                    if (steps.is_object()) out["launch"] = std::move(steps);
                  }
                  std::ofstream(report_path) << out.dump() << "\n";
                  return CommandResult::success();
                }});
}

}  // namespace studio::host
