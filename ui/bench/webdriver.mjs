// Just enough of the W3C WebDriver protocol for the page benchmarks: start a
// driver server on a free loopback port, open one session, navigate, run an
// asynchronous script, close. Used with WebKitWebDriver (the studio's own
// window) and chromedriver alike.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function answers(base) {
  try {
    return (await fetch(`${base}/status`, { signal: AbortSignal.timeout(2000) })).ok;
  } catch {
    return false;
  }
}

async function command(base, method, path, body, timeoutMs = 120_000) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const reply = await response.json().catch(() => ({}));
  if (!response.ok || reply.value?.error) {
    throw new Error(`${method} ${path}: ${reply.value?.error ?? response.status} ${reply.value?.message ?? ''}`.trim());
  }
  return reply.value;
}

/**
 * Starts `binary` (a WebDriver server) with `env`, its output in `logFile`,
 * and opens a session with `capabilities`. Answers the session's calls.
 */
export async function openSession({ binary, env, logFile, capabilities, startTimeoutMs = 90_000 }) {
  const port = await freePort();
  const log = fs.openSync(logFile, 'a');
  const server = spawn(binary, [`--port=${port}`], { env, stdio: ['ignore', log, log] });
  fs.closeSync(log);
  let exited = false;
  server.once('exit', () => (exited = true));
  const base = `http://127.0.0.1:${port}`;
  const stop = async () => {
    if (exited) return;
    server.kill('SIGTERM');
    for (let i = 0; i < 50 && !exited; i++) await sleep(100);
    if (!exited) server.kill('SIGKILL');
  };
  try {
    const deadline = Date.now() + 30_000;
    while (!(await answers(base))) {
      if (exited || Date.now() > deadline) throw new Error(`${binary} did not start (see ${logFile})`);
      await sleep(100);
    }
    const session = await command(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } }, startTimeoutMs);
    const at = `/session/${session.sessionId}`;
    return {
      navigate: (url) => command(base, 'POST', `${at}/url`, { url }),
      /** Runs `script` (the body of an asynchronous script) and answers its result. */
      async executeAsync(script, timeoutMs) {
        await command(base, 'POST', `${at}/timeouts`, { script: timeoutMs });
        return command(base, 'POST', `${at}/execute/async`, { script, args: [] }, timeoutMs + 10_000);
      },
      /** The window's picture, PNG in base64. */
      screenshot: () => command(base, 'GET', `${at}/screenshot`),
      /** A DevTools command (chromedriver only). */
      devtools: (cmd, params) => command(base, 'POST', `${at}/goog/cdp/execute`, { cmd, params }),
      async close() {
        await command(base, 'DELETE', at, undefined, 20_000).catch(() => {});
        await stop();
      },
    };
  } catch (error) {
    await stop();
    throw error;
  }
}
