// Launch time and memory of the studio against the floor: a bare WebKitGTK
// window (bare_webview_window) showing the same built UI at the same size and
// reporting the same readiness mark. Runs alternate between the two under one
// private Xvfb display; each run starts on fresh folders. Launch is spawn ->
// the page marks itself ready; memory is the proportional set size of the
// program and its web engine processes half a second after that, in total and
// per process, with the mappings (libraries, heap, unnamed memory) whose
// resident size differs most between the two (STUDIO_LAUNCH_BENCH_MAPPINGS
// lines each). A third program, the bare window showing a blank page that
// marks itself ready at once, gives the floor of any page on this machine:
// what the web engine's own start costs before the studio's UI does anything.
// Shared libraries count in PSS in proportion to the processes mapping them,
// so other programs running at the same time shift both sides' figures; the
// RSS beside it (each process counted whole) is not divided that way.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const wasm = process.env.STUDIO_WASM ?? join(root, 'build/wasm/core/studio_core.wasm');
const native = resolve(dirname(wasm), '../../native');
const studio = join(native, 'host/studio');
const bare = join(native, 'host/tests/bare_webview_window');
const dist = join(root, 'ui/dist');
const RUNS = Number(process.env.STUDIO_LAUNCH_BENCH_RUNS ?? 7);
const [WIDTH, HEIGHT] = [1360, 860]; // the studio's first window size

const missing = [studio, bare, join(dist, 'index.html')].filter((p) => !existsSync(p));
if (missing.length) {
  console.log(`launch baseline bench: missing ${missing.join(', ')}`);
  process.exit(0);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function startXvfb() {
  return new Promise((done, fail) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    xvfb.stdout.once('data', (d) => done({ display: `:${String(d).trim()}`, stop: () => xvfb.kill() }));
    xvfb.once('exit', () => fail(new Error('Xvfb did not start')));
  });
}

// Every process below `pid` with its command name.
function descendants(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const comm = stat.slice(stat.indexOf('(') + 1, close);
      const ppid = Number(stat.slice(close + 2).split(' ')[1]);
      parents.set(Number(entry), { ppid, comm });
    } catch {
      // gone meanwhile
    }
  }
  const out = [];
  const walk = (p) => {
    for (const [child, { ppid, comm }] of parents) {
      if (ppid === p) {
        out.push({ pid: child, ppid, comm });
        walk(child);
      }
    }
  };
  walk(pid);
  return out;
}

// The role of one process of a run: the program itself, one of its web
// engine processes, or something it started (named by its command).
function roleOf(comm, ppid, launcher) {
  if (comm.startsWith('WebKitWebProces')) return 'web';
  if (comm.startsWith('WebKitNetworkPr')) return 'network';
  if (ppid === launcher) return 'ui';
  return comm;
}

// Kilobytes resident by mapping of one process: each shared library or file
// by its name, the heap, the stacks and unnamed memory.
function rssByMapping(pid) {
  const byName = new Map();
  let name = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const header = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (header) {
      const path = header[1].trim();
      name = path === '' ? '[anon]' : path.startsWith('[') ? path.replace(/:.*$/, ']').replace(/]]$/, ']') : path.split('/').pop();
      continue;
    }
    const rss = /^Rss:\s+(\d+) kB/.exec(line);
    if (rss && name) byName.set(name, (byName.get(name) ?? 0) + Number(rss[1]));
  }
  return byName;
}

// Kilobytes of one process: its proportional set size, and its resident set
// with shared pages counted whole (RSS), which, unlike PSS, is not divided
// among other programs that happen to map the same libraries.
function memoryKb(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
  return { pss: field('Pss'), rss: field('Rss') };
}

// Kilobytes of PSS and RSS of the program and each of its web processes (the
// session bus both runs are given is left out), with the RSS of each split by
// mapping.
function memoryByProcess(launcher) {
  const processes = {};
  for (const { pid, ppid, comm } of descendants(launcher)) {
    if (comm.startsWith('dbus-')) continue;
    try {
      const maps = rssByMapping(pid);
      const { pss, rss } = memoryKb(pid);
      const role = roleOf(comm, ppid, launcher);
      const seen = processes[role] ?? { kb: 0, rssKb: 0, maps: new Map() };
      seen.kb += pss;
      seen.rssKb += rss;
      for (const [name, kb] of maps) seen.maps.set(name, (seen.maps.get(name) ?? 0) + kb);
      processes[role] = seen;
    } catch {
      // gone meanwhile
    }
  }
  return processes;
}

// The page's launch steps from its report (see app/launch_steps_script.h), in
// milliseconds since the spawn; null when the report has none.
function launchSteps(report, startedEpoch) {
  try {
    const { launch } = JSON.parse(readFileSync(report, 'utf8'));
    if (!launch || typeof launch.navigationStart !== 'number') return null;
    const offset = launch.navigationStart - startedEpoch;
    const steps = { navigation: offset };
    for (const [name, ms] of Object.entries(launch)) if (name !== 'navigationStart') steps[name] = offset + ms;
    return steps;
  } catch {
    return null;
  }
}

async function launchOnce(kind, display) {
  const work = mkdtempSync(join(tmpdir(), `launch-${kind}-`));
  const report = join(work, 'report.json');
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: join(work, 'home'),
    XDG_DATA_HOME: join(work, 'data'),
    XDG_CACHE_HOME: join(work, 'cache'),
    XDG_RUNTIME_DIR: join(work, 'run'),
    STUDIO_SELFTEST_REPORT: report,
    NO_AT_BRIDGE: '1',
  };
  const command = kind === 'studio' ? [studio] : [bare, kind === 'blank' ? blankDist : dist, String(WIDTH), String(HEIGHT), report];
  const started = performance.now();
  const startedEpoch = Date.now();
  const child = spawn('dbus-run-session', ['--', ...command], { env, stdio: 'ignore', detached: true });
  let ms = null;
  const deadline = Date.now() + 60_000;
  while (ms === null && Date.now() < deadline) {
    if (existsSync(report) && statSync(report).size > 0) ms = performance.now() - started;
    else await sleep(5);
  }
  let processes = null;
  let steps = null;
  if (ms !== null) {
    await sleep(500);
    processes = memoryByProcess(child.pid);
    steps = launchSteps(report, startedEpoch);
  }
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    // already gone
  }
  await sleep(300);
  rmSync(work, { recursive: true, force: true });
  const pss = processes && Object.values(processes).reduce((sum, p) => sum + p.kb, 0);
  const rss = processes && Object.values(processes).reduce((sum, p) => sum + p.rssKb, 0);
  return { ms, pss, rss, processes, steps };
}

const mb = (kb) => (kb / 1024).toFixed(1);
// Mappings listed per process, largest difference first.
const SPLIT_LINES = Number(process.env.STUDIO_LAUNCH_BENCH_MAPPINGS ?? 8);

// Per process: the median PSS and RSS of each side and the mappings whose RSS
// differs most (medians over the runs, a mapping a run lacks counting as zero).
function printSplit(studioRuns, bareRuns) {
  const roles = new Set([...studioRuns, ...bareRuns].flatMap((r) => Object.keys(r.processes)));
  const order = ['ui', 'web', 'network'];
  const sorted = [...roles].sort((a, b) => (order.indexOf(a) + 1 || 99) - (order.indexOf(b) + 1 || 99));
  const kbOf = (runs, role, key = 'kb') => median(runs.map((r) => r.processes[role]?.[key] ?? 0));
  const difference = (s, b) => (s >= b ? '+' : '') + mb(s - b);
  console.log('PSS by process (median MB): studio / bare / difference; RSS: studio / bare / difference');
  for (const role of sorted) {
    const [s, b] = [kbOf(studioRuns, role), kbOf(bareRuns, role)];
    const [sr, br] = [kbOf(studioRuns, role, 'rssKb'), kbOf(bareRuns, role, 'rssKb')];
    console.log(
      `  ${role.padEnd(10)} ${mb(s).padStart(7)} ${mb(b).padStart(7)} ${difference(s, b).padStart(6)}` +
        `   ${mb(sr).padStart(7)} ${mb(br).padStart(7)} ${difference(sr, br).padStart(6)}`,
    );
    const names = new Set(
      [...studioRuns, ...bareRuns].flatMap((r) => [...(r.processes[role]?.maps.keys() ?? [])]),
    );
    const differences = [...names]
      .map((name) => {
        const at = (runs) => median(runs.map((r) => r.processes[role]?.maps.get(name) ?? 0));
        return { name, s: at(studioRuns), b: at(bareRuns) };
      })
      .filter(({ s: sk, b: bk }) => Math.abs(sk - bk) >= 128)
      .sort((p, q) => Math.abs(q.s - q.b) - Math.abs(p.s - p.b))
      .slice(0, SPLIT_LINES);
    for (const d of differences) {
      console.log(`      ${d.name.padEnd(34)} ${mb(d.s).padStart(6)} ${mb(d.b).padStart(6)} ${difference(d.s, d.b)}`);
    }
  }
}

// Where launch goes: the median time since spawn of each step both pages
// reported (navigation: the page's navigation began).
function printSteps(studioRuns, bareRuns) {
  const order = ['navigation', 'document', 'domContentLoaded', 'entry', 'core', 'open', 'restoring', 'welcome', 'ready'];
  const at = (runs, step) => {
    const values = runs.map((r) => r.steps?.[step]).filter((v) => typeof v === 'number');
    return values.length ? median(values) : null;
  };
  const lines = order
    .map((step) => ({ step, s: at(studioRuns, step), b: at(bareRuns, step) }))
    .filter(({ s, b }) => s !== null && b !== null);
  if (!lines.length) return;
  console.log('launch steps (median ms since spawn): studio / bare / difference');
  for (const { step, s, b } of lines) {
    console.log(`  ${step.padEnd(18)} ${String(s).padStart(6)} ${String(b).padStart(6)} ${(s >= b ? '+' : '') + (s - b)}`);
  }
}

// A page with nothing to load: the engine's floor.
const blankDist = mkdtempSync(join(tmpdir(), 'launch-blank-'));
writeFileSync(join(blankDist, 'index.html'), '<!doctype html><html><body><main data-studio-ready="true"></main></body></html>');

const x = await startXvfb();
try {
  const runs = { studio: [], bare: [], blank: [] };
  const kinds = Object.keys(runs);
  for (let i = 0; i < RUNS; i++) {
    // Rotate which goes first, so none always meets a warmer cache.
    const order = kinds.map((_, k) => kinds[(i + k) % kinds.length]);
    for (const kind of order) runs[kind].push(await launchOnce(kind, x.display));
  }
  const figures = {};
  for (const kind of kinds) {
    const ok = runs[kind].filter((r) => r.ms !== null);
    if (!ok.length) {
      console.log(`launch baseline bench: the ${kind} window never marked itself ready`);
      process.exitCode = 1;
      x.stop();
      rmSync(blankDist, { recursive: true, force: true });
      process.exit();
    }
    figures[kind] = {
      ms: median(ok.map((r) => r.ms)),
      pss: median(ok.map((r) => r.pss)),
      rss: median(ok.map((r) => r.rss)),
      n: ok.length,
      ok,
    };
  }
  const { studio: s, bare: b, blank } = figures;
  console.log(
    `launch to ready (median of ${s.n}/${b.n} interleaved runs): studio ${Math.round(s.ms)} ms, ` +
      `bare WebKitGTK window ${Math.round(b.ms)} ms, ratio ${(s.ms / b.ms).toFixed(2)}; ` +
      `the bare window with a blank page ${Math.round(blank.ms)} ms (the engine's floor)`,
  );
  console.log(
    `PSS at ready (program and web processes): studio ${(s.pss / 1024).toFixed(1)} MB, ` +
      `bare ${(b.pss / 1024).toFixed(1)} MB, ratio ${(s.pss / b.pss).toFixed(2)}`,
  );
  console.log(
    `RSS at ready (each process counted whole): studio ${mb(s.rss)} MB, bare ${mb(b.rss)} MB, ` +
      `ratio ${(s.rss / b.rss).toFixed(2)}`,
  );
  printSteps(figures.studio.ok, figures.bare.ok);
  printSplit(figures.studio.ok, figures.bare.ok);
} finally {
  x.stop();
  rmSync(blankDist, { recursive: true, force: true });
}
