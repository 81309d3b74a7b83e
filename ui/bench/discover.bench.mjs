// Explore answer -> next card painted, and palette filtering -> result
// painted, under a private Xvfb, in two engines running the same built UI
// and the same in-page scripts (discoverAnswer.js: performance marks around
// each binary answer by key; then paletteFilter.js: queries typed into the
// command palette):
//  - WebKitGTK: the studio's own window (the development build with the
//    automation switch, driven by WebKitWebDriver), the real bridge and stores;
//  - Chromium: the built UI served on loopback, with a small stand-in for the
//    host bridge (chromiumBridge.js), driven by chromedriver.
// Neither reaches a backend. Prints both engines' medians side by side (one
// frame is 16.7 ms), with the median of each phase of an answer.
// Chromium and its driver come from the benchmark's own packages
// (`./studio bench` installs them); without them only WebKitGTK is measured.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openSession } from './webdriver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const build = process.env.STUDIO_BUILD_DIR || (process.env.STUDIO_WASM ? path.resolve(path.dirname(process.env.STUDIO_WASM), '../..') : path.join(root, 'build'));
const studioBinary = process.env.STUDIO_E2E_STUDIO || path.join(build, 'native-dev/host/studio');
const dist = path.resolve(process.env.STUDIO_UI_DIST || path.join(root, 'ui/dist'));
const answerScript = fs.readFileSync(path.join(here, 'discoverAnswer.js'), 'utf8');
const paletteScript = fs.readFileSync(path.join(here, 'paletteFilter.js'), 'utf8');
const bridgeShim = fs.readFileSync(path.join(here, 'chromiumBridge.js'), 'utf8');
const SCRIPT_TIMEOUT_MS = 240_000;
// The studio's application name: WebKitWebDriver refuses a session whose browser name differs.
const APPLICATION_NAME = '语帆';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const which = (name) =>
  (process.env.PATH ?? '').split(':').map((dir) => path.join(dir, name)).find((file) => fs.existsSync(file)) ?? null;

async function startXvfb(dir) {
  const fdFile = path.join(dir, 'display');
  const fd = fs.openSync(fdFile, 'w+');
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', fd],
  });
  for (let i = 0; i < 400; i++) {
    const text = fs.readFileSync(fdFile, 'utf8').trim();
    if (text) return { display: `:${text}`, stop: () => xvfb.kill() };
    await sleep(25);
  }
  xvfb.kill();
  throw new Error('Xvfb did not start');
}

// A fresh, private world for one engine: its own data, config and cache folders.
function privateEnv(dir, display) {
  for (const sub of ['data', 'config', 'cache']) fs.mkdirSync(path.join(dir, sub), { recursive: true });
  return {
    ...process.env,
    DISPLAY: display,
    HOME: dir,
    XDG_DATA_HOME: path.join(dir, 'data'),
    XDG_CONFIG_HOME: path.join(dir, 'config'),
    XDG_CACHE_HOME: path.join(dir, 'cache'),
    DBUS_SESSION_BUS_ADDRESS: 'disabled:',
    NO_AT_BRIDGE: '1',
  };
}

async function run(session, script) {
  const result = await session.executeAsync(script, SCRIPT_TIMEOUT_MS);
  if (!result || result.error) throw new Error(result?.error ?? 'no answer from the page');
  return result;
}

/** Both page scripts, one after the other in the same window. */
async function measure(session, url) {
  if (url) await session.navigate(url);
  const answer = await run(session, answerScript);
  const palette = await run(session, paletteScript);
  return { answer, palette };
}

async function inStudioWindow(dir, display) {
  const session = await openSession({
    binary: 'WebKitWebDriver',
    env: privateEnv(dir, display),
    logFile: path.join(dir, 'webkit.log'),
    capabilities: {
      browserName: APPLICATION_NAME,
      'webkitgtk:browserOptions': { binary: studioBinary, args: ['--automation'] },
    },
  });
  try {
    return await measure(session, null);
  } finally {
    await session.close();
  }
}

// ui/dist on loopback, index.html for unknown paths, as the host serves it.
function serveDist() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png', '.webp': 'image/webp', '.woff2': 'font/woff2' };
  const server = http.createServer((req, res) => {
    const wanted = path.normalize(path.join(dist, decodeURIComponent(new URL(req.url, 'http://x').pathname)));
    const file = wanted.startsWith(dist) && fs.existsSync(wanted) && fs.statSync(wanted).isFile() ? wanted : path.join(dist, 'index.html');
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function inChromium(dir, display, chromium, chromedriver) {
  const server = await serveDist();
  const session = await openSession({
    binary: chromedriver,
    env: privateEnv(dir, display),
    logFile: path.join(dir, 'chromium.log'),
    capabilities: {
      browserName: 'chrome',
      'goog:chromeOptions': {
        binary: chromium,
        args: ['--no-sandbox', '--no-first-run', '--window-size=1360,860', `--user-data-dir=${path.join(dir, 'profile')}`, '--password-store=basic'],
      },
    },
  });
  try {
    await session.devtools('Page.addScriptToEvaluateOnNewDocument', { source: bridgeShim });
    return await measure(session, `http://127.0.0.1:${server.address().port}/index.html`);
  } finally {
    await session.close();
    server.close();
  }
}

async function version(binary) {
  return new Promise((resolve) => {
    const child = spawn(binary, ['--version'], { stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    child.on('exit', () => resolve(out.trim().match(/[\d.]+/)?.[0] ?? ''));
    child.on('error', () => resolve(''));
  });
}

async function main() {
  if (!fs.existsSync(path.join(dist, 'index.html'))) {
    console.log(`discover bench: no built UI at ${dist}`);
    return;
  }
  if (!fs.existsSync(studioBinary)) {
    console.log(`discover bench: no development studio at ${studioBinary} (built by ./studio bench)`);
    return;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-discover-bench-'));
  const x = await startXvfb(dir);
  const answers = [];
  const palette = [];
  let failed = false;
  const run = async (label, task) => {
    try {
      const { answer: r, palette: p } = await task();
      const phases = Object.entries(r.phases ?? {}).map(([name, ms]) => `${name} ${ms.toFixed(1)}`).join(', ');
      answers.push([label, `median ${r.median.toFixed(2)} ms`, `max ${r.max.toFixed(2)} ms`, `n ${r.n}`, `(phase medians: ${phases})`]);
      palette.push([label, `first frame median ${p.first.median} ms (max ${p.first.max})`, `list settled median ${p.settled.median} ms (max ${p.settled.max})`, `n ${p.first.n}, ${p.items} rows in the DOM`]);
    } catch (error) {
      answers.push([label, `failed: ${error.message.split('\n')[0]}`]);
      failed = true;
    }
  };
  try {
    await run('WebKitGTK (the studio window)', () => inStudioWindow(path.join(dir, 'webkit'), x.display));
    const chromium = which('chromium');
    const chromedriver = which('chromedriver');
    if (chromium && chromedriver) {
      await run(`Chromium ${await version(chromium)}`, () => inChromium(path.join(dir, 'chromium'), x.display, chromium, chromedriver));
    } else {
      answers.push(['Chromium', 'not installed (./studio bench installs chromium and chromium-driver)']);
    }
  } finally {
    x.stop();
  }
  const table = (title, rows) => {
    console.log(title);
    const width = Math.max(...rows.map((r) => r[0].length));
    for (const [label, ...cells] of rows) console.log(`  ${label.padEnd(width)}  ${cells.join('  ')}`);
  };
  table('explore answer -> next card painted (performance marks; one frame is 16.7 ms):', answers);
  if (palette.length) table('palette filtering -> result painted (one frame is 16.7 ms):', palette);
  if (failed) {
    console.log(`  logs: ${dir}`);
    process.exitCode = 1;
  } else {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

await main();
