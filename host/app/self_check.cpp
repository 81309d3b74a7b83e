/*
 * Supplies the scripts and bridge commands for development self-checks. One page script reports
 * the rendered text once the page is marked ready; another is a vault round-trip benchmark built
 * from a list of sizes. A probe measures how long the main loop keeps posted tasks waiting, and
 * commands write the reports. The page scripts call back through window.__STUDIO_HOST__.invoke
 * into the commands registered here, which write the report file. The vault benchmark reads and
 * resets the probe before and after each measured path, so the probe must outlive the registered
 * commands.
 */
#include "app/self_check.h"

#include "app/launch_steps_script.h"

#include <cstdlib>
#include <fstream>

namespace studio::host {

namespace {

// Reports at DOMContentLoaded if the ready marker is already present. Otherwise it watches the
// body and reports on the first change that finds the marker, then stops watching, so the report
// is sent once.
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

// Points into a function-local static string that is never changed afterwards, so the pointer
// stays valid for the whole run.
const char* const kSelfTestScript = self_test_script().c_str();

std::optional<std::string> self_test_vault_sizes() {
  const char* sizes = std::getenv("STUDIO_SELFTEST_VAULT_MB");
  // An unset or empty variable turns the benchmark off.
  if (!sizes || !*sizes) return std::nullopt;
  return std::string(sizes);
}

std::string vault_round_trip_script(const std::string& sizes) {
  std::string list;
  // Only digits, commas and dots are kept, so the text becomes a JavaScript array literal:
  // "1,10,33" gives [1,10,33], and "1, 10" gives [1,10].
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
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  // Each path saves and loads `rounds` times (the first save makes the file,
  // later ones replace it): the medians, the longest main-thread wait over all
  // rounds, and whether every load gave back the saved text.
  const measure = async (rounds, save, load, sameAs) => {
    const saves = [];
    const loads = [];
    let same = true;
    await host.invoke('studio_selftest_probe_reset', {});
    for (let i = 0; i < rounds; i++) {
      saves.push((await time(save))[0]);
      const [loadMs, loaded] = await time(load);
      loads.push(loadMs);
      same = same && sameAs(loaded);
    }
    const mainThreadMaxMs = await host.invoke('studio_selftest_probe_reset', {});
    return { saveMs: median(saves), loadMs: median(loads), same, mainThreadMaxMs, rounds };
  };
  const run = async () => {
    const results = [];
    for (const mb of sizes) {
      const text = doc(mb);
      const url = host.endpoints.vault + '?' + new URLSearchParams({ editionId: 'bench', accountId: 'mb' + mb });
      // Sent as bytes, as the app sends the core's document.
      const bytes = new TextEncoder().encode(text);
      // Loaded as the app loads it: gzipped when large, inflated by the engine.
      const inflate = (r) => r.headers.get('X-Vault-Encoding') === 'gzip'
        ? new Response(r.body.pipeThrough(new DecompressionStream('gzip'))).text() : r.text();
      const endpoint = await measure(5,
        () => fetch(url, { method: 'PUT', body: bytes }).then((r) => r.status),
        () => fetch(url + '&encoding=gzip').then(inflate), (loaded) => loaded === text);
      const channel = window.__STUDIO_HOST_CHANNEL__;
      let channelResult = null;
      if (channel) {
        // The web process's side channel: bytes in shared memory, the answer as bytes.
        const ask = (method, query, body) => new Promise((settle, fail) =>
          channel.request(method, host.endpoints.vault, query, body,
            (status, answer, error) => (status ? settle(answer) : fail(new Error(error)))));
        const cq = new URLSearchParams({ editionId: 'bench', accountId: 'ch' + mb }).toString();
        channelResult = await measure(7, () => ask('PUT', cq, bytes), () => ask('GET', cq, null),
          (loaded) => new TextDecoder().decode(loaded) === text);
      }
      const args = { editionId: 'bench', accountId: 'cmd' + mb };
      const command = await measure(3, () => host.invoke('save_learner_vault', { ...args, payload: text }),
        () => host.invoke('load_learner_vault', args), (loaded) => loaded === text);
      results.push({ mb, bytes: text.length, channel: channelResult, endpoint, command });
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
    // Posts at most one task at a time, because a new task only goes out after the previous one
    // has run. Each measured wait therefore belongs to a single task, and the check repeats every
    // 2 ms until stop_ is set.
    while (!stop_) {
      if (*in_flight_ == 0) {
        ++*in_flight_;
        const auto posted = clock::now();
        // The task holds its own share of the in-flight counter, so that counter lives on even if
        // the task runs after the probe is gone.
        desktop_.run_on_main([posted, in_flight = in_flight_, longest = &longest_us_] {
          const long long waited =
              std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - posted).count();
          long long seen = longest->load();
          // Raises the maximum without a lock: on a lost race, seen is reloaded and the loop
          // retries only while this wait is still larger. For example, waited 5000 against seen
          // 3000 stores 5000.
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
  // The thread sees the flag within one 2 ms sleep and exits, so join returns promptly.
  stop_ = true;
  thread_.join();
}

void register_vault_round_trip(CommandRegistry& registry, std::string report_path, MainThreadProbe& probe) {
  // The probe is captured by reference and must outlive the registry's commands. The answer is the
  // longest wait in milliseconds before the reset, and the benchmark calls this once before and
  // once after each path.
  registry.add({"studio_selftest_probe_reset", {}, RunsOn::Main, [&probe](const Args&) {
                  const double longest = probe.longest_wait_ms();
                  probe.reset();
                  return CommandResult::success(longest);
                }});
  registry.add({"studio_selftest_vault_report", {{"text", ArgType::Text, false}}, RunsOn::Main,
                [report_path = std::move(report_path)](const Args& a) {
                  // Each call replaces the file's content, so only the last report stays; a
                  // missing text writes an empty line.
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
                  // The window getter may still return null early in startup, and the page then
                  // gets a failure instead of a report.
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
                    // Parsing without exceptions yields a discarded value on bad JSON, which is
                    // not an object, so an unreadable launch text is dropped rather than failing
                    // the report.
                    Json steps = Json::parse(*launch, nullptr, false);
                    if (steps.is_object()) out["launch"] = std::move(steps);
                  }
                  std::ofstream(report_path) << out.dump() << "\n";
                  return CommandResult::success();
                }});
}

}  // namespace studio::host
