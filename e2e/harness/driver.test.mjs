// The harness's own checks that need no studio.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { freePort, startDriverProcess } from './driver.mjs';
import { childrenOf, processEnded } from './processes.mjs';

test('a driver port already in use is detected and another one chosen', async () => {
  const held = [];
  const squatter = net.createServer((socket) => held.push(socket)); // accepts, never answers
  await new Promise((resolve) => squatter.listen(0, '127.0.0.1', resolve));
  const taken = squatter.address().port;
  const offered = [taken];
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-e2e-driver-'));
  let driver;
  try {
    driver = await startDriverProcess(process.env, path.join(work, 'driver.log'), async () => offered.shift() ?? freePort());
    assert.notEqual(driver.port, taken);
    const status = await fetch(`http://127.0.0.1:${driver.port}/status`).then((r) => r.json());
    assert.equal(status.value.ready, true);
  } finally {
    await driver?.proc.stop();
    for (const socket of held) socket.destroy();
    squatter.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test('a started program is found among its parent’s children, and its end is noticed', async () => {
  const child = spawn('sleep', ['30'], { stdio: 'ignore' });
  try {
    await new Promise((resolve) => child.once('spawn', resolve));
    assert.ok(childrenOf(process.pid).includes(child.pid));
    assert.equal(await processEnded(child.pid, 200), false);
    child.kill('SIGTERM');
    assert.equal(await processEnded(child.pid, 10_000), true);
  } finally {
    child.kill('SIGKILL');
  }
});
