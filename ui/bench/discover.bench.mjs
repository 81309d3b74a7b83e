// Benchmark of the explore feed in the real web engine (WebKitGTK, the built
// UI, under a private Xvfb): a binary answer by key until the next card is
// laid out and painted, median over 30 answers (one frame is 16.7 ms).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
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

async function main() {
  const dist = path.join(root, 'ui/dist');
  if (!fs.existsSync(path.join(dist, 'index.html'))) {
    console.log(`discover bench: no built UI at ${dist}`);
    return;
  }
  const x = await startXvfb();
  try {
    const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
    const page = spawnSync(python, [path.join(here, 'webkit_page.py'), dist, path.join(here, 'discoverPage.js'), '240'], {
      env: { ...process.env, DISPLAY: x.display, NO_AT_BRIDGE: '1' },
      encoding: 'utf8',
      timeout: 260_000,
    });
    const line = (page.stdout ?? '').trim().split('\n').pop() ?? '';
    let result;
    try {
      result = JSON.parse(line);
    } catch {
      result = { error: `${line} ${page.stderr ?? ''}`.trim() };
    }
    if (result.error) {
      console.log(`discover page bench failed: ${result.error}`);
      process.exitCode = 1;
      return;
    }
    const s = result.answerToNextCard;
    console.log(`explore answer -> next card painted (WebKitGTK): median ${s.median} ms, max ${s.max} ms over ${s.n} (one frame: 16.7 ms)`);
  } finally {
    x.stop();
    fs.rmSync(x.dir, { recursive: true, force: true });
  }
}

await main();
