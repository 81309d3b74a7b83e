// Benchmarks of the frame in the real web engine, under a private Xvfb:
//  - launch: process start of the studio host -> the welcome shell is
//    interactive (the page marks itself ready), median of 9 runs, as the
//    host measures it and as seen from outside (spawn -> report written);
//  - in the page (WebKitGTK, the built UI, no host): the launch's steps from
//    the page's marks, then a workspace switch and palette filtering, from
//    the input event to the laid-out DOM (one frame is 16.7 ms;
//    discover.bench.mjs times the palette to the painted frame in the
//    studio's own window).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const build = process.env.STUDIO_WASM ? path.resolve(path.dirname(process.env.STUDIO_WASM), '../..') : path.join(root, 'build');
const host = path.join(build, 'native/host/studio');
const RUNS = 9;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function startXvfb() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-bench-'));
  const fdFile = path.join(dir, 'display');
  const fd = fs.openSync(fdFile, 'w+');
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', fd],
  });
  for (let i = 0; i < 200; i++) {
    const text = fs.readFileSync(fdFile, 'utf8').trim();
    if (text) return { display: `:${text}`, stop: () => xvfb.kill(), dir };
    await sleep(25);
  }
  xvfb.kill();
  throw new Error('Xvfb did not start');
}

async function launchOnce(display) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-launch-'));
  const report = path.join(work, 'report.json');
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: path.join(work, 'home'),
    XDG_DATA_HOME: path.join(work, 'data'),
    XDG_CACHE_HOME: path.join(work, 'cache'),
    XDG_RUNTIME_DIR: path.join(work, 'run'),
    STUDIO_SELFTEST_REPORT: report,
    NO_AT_BRIDGE: '1',
  };
  const started = performance.now();
  const child = spawn('dbus-run-session', ['--', host], { env, stdio: 'ignore', detached: true });
  let wall = null;
  for (let i = 0; i < 6000 && wall === null; i++) {
    if (fs.existsSync(report) && fs.statSync(report).size > 0) wall = performance.now() - started;
    else await sleep(5);
  }
  let hostMs = null;
  try {
    hostMs = JSON.parse(fs.readFileSync(report, 'utf8')).msSinceStart;
  } catch {
    // no report: counted as a failed run
  }
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    // already gone
  }
  await sleep(300);
  fs.rmSync(work, { recursive: true, force: true });
  return { wall, hostMs };
}

async function main() {
  if (!fs.existsSync(host)) {
    console.log(`frame bench: no host binary at ${host}`);
    return;
  }
  const x = await startXvfb();
  try {
    const runs = [];
    for (let i = 0; i < RUNS; i++) runs.push(await launchOnce(x.display));
    const ok = runs.filter((r) => r.wall !== null && r.hostMs !== null);
    console.log(
      `launch to interactive welcome shell (median of ${ok.length}/${RUNS} runs): ` +
        `${median(ok.map((r) => r.hostMs))} ms in the host, ${Math.round(median(ok.map((r) => r.wall)))} ms from spawn ` +
        `(host/tests/launch_baseline.bench.mjs sets it beside a bare web view and the engine's floor)`,
    );

    const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
    const page = spawnSync(python, [path.join(here, 'webkit_page.py'), path.join(root, 'ui/dist'), path.join(here, 'framePage.js'), '180'], {
      env: { ...process.env, DISPLAY: x.display, NO_AT_BRIDGE: '1' },
      encoding: 'utf8',
      timeout: 200_000,
    });
    const line = (page.stdout ?? '').trim().split('\n').pop() ?? '';
    let result;
    try {
      result = JSON.parse(line);
    } catch {
      result = { error: `${line} ${page.stderr ?? ''}`.trim() };
    }
    if (result.error) {
      console.log(`frame page bench failed: ${result.error}`);
      process.exitCode = 1;
      return;
    }
    const l = result.launch ?? {};
    console.log(
      `launch steps in the page (one load, no host), ms: navigation ${l.navigation}, script ${l.entry}, core ${l.core}, ` +
        `studio open ${l.open}, restoring screen ${l.restoring}, welcome shell ${l.welcome} (total ${l.total})`,
    );
    const fmt = (s) => `median ${s.median} ms, max ${s.max} ms over ${s.n}`;
    console.log(`workspace switch: ${fmt(result.workspaceSwitch)} (one frame: 16.7 ms)`);
    console.log(`palette filtering over ${result.paletteItems} items: ${fmt(result.paletteFilter)} (one frame: 16.7 ms)`);
  } finally {
    x.stop();
    fs.rmSync(x.dir, { recursive: true, force: true });
  }
}

await main();
