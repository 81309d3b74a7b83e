// Launch time and memory of the studio against the floor: a bare WebKitGTK
// window (bare_webview_window) showing the same built UI at the same size and
// reporting the same readiness mark. Runs alternate between the two under one
// private Xvfb display; each run starts on fresh folders. Launch is spawn ->
// the page marks itself ready; memory is the proportional set size of the
// program and its web engine processes half a second after that.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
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
        out.push({ pid: child, comm });
        walk(child);
      }
    }
  };
  walk(pid);
  return out;
}

// Kilobytes of proportional set size of the program and its web processes
// (the session bus both runs are given is left out).
function pssKb(pid) {
  let total = 0;
  for (const { pid: p, comm } of descendants(pid)) {
    if (comm.startsWith('dbus-')) continue;
    try {
      const rollup = readFileSync(`/proc/${p}/smaps_rollup`, 'utf8');
      total += Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // gone meanwhile
    }
  }
  return total;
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
  const command = kind === 'studio' ? [studio] : [bare, dist, String(WIDTH), String(HEIGHT), report];
  const started = performance.now();
  const child = spawn('dbus-run-session', ['--', ...command], { env, stdio: 'ignore', detached: true });
  let ms = null;
  const deadline = Date.now() + 60_000;
  while (ms === null && Date.now() < deadline) {
    if (existsSync(report) && statSync(report).size > 0) ms = performance.now() - started;
    else await sleep(5);
  }
  let pss = null;
  if (ms !== null) {
    await sleep(500);
    pss = pssKb(child.pid);
  }
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    // already gone
  }
  await sleep(300);
  rmSync(work, { recursive: true, force: true });
  return { ms, pss };
}

const x = await startXvfb();
try {
  const runs = { studio: [], bare: [] };
  for (let i = 0; i < RUNS; i++) {
    // Alternate which goes first, so neither always meets a warmer cache.
    const order = i % 2 === 0 ? ['bare', 'studio'] : ['studio', 'bare'];
    for (const kind of order) runs[kind].push(await launchOnce(kind, x.display));
  }
  const figures = {};
  for (const kind of ['studio', 'bare']) {
    const ok = runs[kind].filter((r) => r.ms !== null);
    if (!ok.length) {
      console.log(`launch baseline bench: the ${kind} window never marked itself ready`);
      process.exitCode = 1;
      process.exit();
    }
    figures[kind] = { ms: median(ok.map((r) => r.ms)), pss: median(ok.map((r) => r.pss)), n: ok.length };
  }
  const { studio: s, bare: b } = figures;
  console.log(
    `launch to ready (median of ${s.n}/${b.n} interleaved runs): studio ${Math.round(s.ms)} ms, ` +
      `bare WebKitGTK window ${Math.round(b.ms)} ms, ratio ${(s.ms / b.ms).toFixed(2)}`,
  );
  console.log(
    `PSS at ready (program and web processes): studio ${(s.pss / 1024).toFixed(1)} MB, ` +
      `bare ${(b.pss / 1024).toFixed(1)} MB, ratio ${(s.pss / b.pss).toFixed(2)}`,
  );
} finally {
  x.stop();
}
