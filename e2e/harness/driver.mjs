// WebKitWebDriver and one WebDriver session on the studio. The driver starts
// the studio itself (the binary and arguments are capabilities) with the
// driver's environment, so display, bus, folders and the development backend
// reach the studio through it. One session per driver process.
import net from 'node:net';
import path from 'node:path';
import { WebDriver } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';
import { start } from './processes.mjs';

// The application name the studio gives its automation sessions; the driver
// refuses a session whose browser name differs.
export const APPLICATION_NAME = '语帆';
const SESSION_START_TIMEOUT_MS = 90_000;

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function driverAnswers(port) {
  try {
    const res = await fetch(`http://127.0.0.1:${port}/status`, { signal: AbortSignal.timeout(2000) });
    return res.ok;
  } catch {
    return false;
  }
}

// Starts WebKitWebDriver on a free port; a port in use (taken between
// choosing and binding) makes the driver exit, and another one is tried.
export async function startDriverProcess(env, logFile, choosePort = freePort) {
  for (let attempt = 1; attempt <= 5; attempt += 1) {
    const port = await choosePort();
    const proc = start('WebKitWebDriver', 'WebKitWebDriver', [`--port=${port}`], { env, logFile });
    const deadline = Date.now() + 30_000;
    while (proc.alive && Date.now() < deadline) {
      if (await driverAnswers(port)) return { proc, port };
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    await proc.stop();
  }
  throw new Error(`WebKitWebDriver did not start (see ${logFile})`);
}

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer after ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// Starts a driver and, through it, the studio (with `args` after the
// automation switch); answers { driverProcess, session }.
export async function startStudioSession({ studioBinary, args = [], env, workDir }) {
  const logFile = path.join(workDir, 'studio.log');
  const { proc: driverProcess, port } = await startDriverProcess(env, logFile);
  const capabilities = {
    browserName: APPLICATION_NAME,
    'webkitgtk:browserOptions': { binary: studioBinary, args: ['--automation', ...args] },
  };
  const executor = new Executor(new HttpClient(`http://127.0.0.1:${port}`));
  try {
    // The driver waits forever for a studio that never allows automation.
    const session = WebDriver.createSession(executor, capabilities);
    await withTimeout(session.getSession(), SESSION_START_TIMEOUT_MS, 'starting the studio under WebDriver');
    return { driverProcess, session };
  } catch (error) {
    await driverProcess.stop();
    throw error;
  }
}
