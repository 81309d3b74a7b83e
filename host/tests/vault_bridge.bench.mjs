// The vault round trip through the real bridge: the studio window under a
// private Xvfb display saves and loads documents of 1, 10 and 33 MB by the
// host channel (bodies in shared memory beside web-process messages), by the
// vault endpoint (raw bodies on the URL scheme) and by the vault commands
// (JSON messages), several rounds each, and reports the median times with the
// longest the GTK main thread was kept busy.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';

const wasm = process.env.STUDIO_WASM ?? 'build/wasm/core/studio_core.wasm';
const studio = process.env.STUDIO_HOST_BIN ?? resolve(dirname(wasm), '../../native/host/studio');
if (!existsSync(studio)) {
  console.log(`vault bridge bench: no studio binary at ${studio}`);
  process.exit(0);
}
const sizes = process.env.STUDIO_VAULT_BENCH_MB ?? '1,10,33';
const work = mkdtempSync(join(tmpdir(), 'studio-vault-bench-'));
const children = [];
const stop = () => {
  for (const child of children.reverse()) child.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
};

const startXvfb = () =>
  new Promise((done, fail) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    children.push(xvfb);
    xvfb.stdout.once('data', (d) => done(`:${String(d).trim()}`));
    xvfb.once('exit', () => fail(new Error('Xvfb did not start')));
  });

try {
  const display = await startXvfb();
  const report = join(work, 'report.json');
  const log = openSync(join(work, 'studio.log'), 'w');
  const app = spawn('dbus-run-session', ['--', studio], {
    stdio: ['ignore', log, log],
    env: {
      ...process.env,
      DISPLAY: display,
      HOME: join(work, 'home'),
      XDG_DATA_HOME: join(work, 'data'),
      XDG_CACHE_HOME: join(work, 'cache'),
      XDG_RUNTIME_DIR: join(work, 'run'),
      STUDIO_SELFTEST_REPORT: report,
      STUDIO_SELFTEST_VAULT_MB: sizes,
      WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    },
    detached: true,
  });
  children.push({ kill: (s) => { try { process.kill(-app.pid, s); } catch {} } });
  const deadline = Date.now() + Number(process.env.STUDIO_VAULT_BENCH_TIMEOUT_MS ?? 180_000);
  while (!existsSync(`${report}.vault.json`) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 200));
  if (!existsSync(`${report}.vault.json`)) {
    throw new Error(`the page never reported\n${readFileSync(join(work, 'studio.log'), 'utf8').slice(-2000)}`);
  }
  const results = JSON.parse(readFileSync(`${report}.vault.json`, 'utf8'));
  if (results.error) throw new Error(results.error);
  const f = (n) => n.toFixed(1).padStart(8);
  console.log('medians of each path\'s rounds; the main thread\'s longest wait over all of them');
  console.log('size     path     rounds   save ms   load ms   main thread max ms   same text');
  for (const r of results) {
    for (const path of ['channel', 'endpoint', 'command']) {
      const x = r[path];
      if (!x) continue; // no channel: the extension was not built beside the program
      console.log(`${String(r.mb).padStart(3)} MB   ${path.padEnd(9)}${String(x.rounds).padStart(6)}${f(x.saveMs)}  ${f(x.loadMs)}  ${f(x.mainThreadMaxMs)}             ${x.same}`);
    }
  }
} catch (error) {
  console.error(`vault bridge bench: ${error.message}`);
  process.exitCode = 1;
} finally {
  stop();
}
