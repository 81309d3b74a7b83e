// The processes one journey starts. Each runs in a process group of its own,
// so stopping it also stops what it started (the driver's studio, the
// studio's web processes); all of them stop when the journey ends, and are
// killed outright if the harness itself exits first.
import { spawn } from 'node:child_process';
import fs from 'node:fs';

const running = new Set();

process.on('exit', () => {
  for (const proc of running) proc.kill('SIGKILL');
});

export class ManagedProcess {
  constructor(name, child, logFile) {
    this.name = name;
    this.child = child;
    this.logFile = logFile;
    this.exitCode = null;
    this.exited = new Promise((resolve) => {
      child.once('exit', (code, signal) => {
        this.exitCode = code ?? signal;
        running.delete(this);
        resolve(this.exitCode);
      });
    });
  }

  get alive() {
    return this.exitCode === null;
  }

  // Signals the whole group; quiet if it is gone already.
  kill(signal) {
    try {
      process.kill(-this.child.pid, signal);
    } catch {
      // the group has ended
    }
  }

  // SIGTERM, then SIGKILL if the group is still there after `graceMs`.
  async stop(graceMs = 5000) {
    if (this.alive) {
      this.kill('SIGTERM');
      const timer = setTimeout(() => this.kill('SIGKILL'), graceMs);
      await this.exited;
      clearTimeout(timer);
    }
    this.kill('SIGKILL'); // whatever of the group outlived its leader
  }
}

// Starts `command` with its output appended to `logFile`. With `pipeStdout`,
// standard output stays readable as `child.stdout` (and is not logged);
// `extraFds` adds pipes from fd 3 on.
export function start(name, command, args, { env, logFile, pipeStdout = false, pipeStdin = false, extraFds = 0 }) {
  const log = fs.openSync(logFile, 'a');
  const stdio = [pipeStdin ? 'pipe' : 'ignore', pipeStdout ? 'pipe' : log, log];
  for (let i = 0; i < extraFds; i += 1) stdio.push('pipe');
  const child = spawn(command, args, { env, stdio, detached: true });
  fs.closeSync(log);
  const proc = new ManagedProcess(name, child, logFile);
  running.add(proc);
  child.once('error', () => {}); // reported through `exited` (a missing program exits at once)
  return proc;
}

// Resolves with the first line of `stream` that `match` accepts; rejects when
// the process exits first or after `timeoutMs`.
export async function waitForLine(proc, stream, match, { timeoutMs, what }) {
  let buffer = '';
  let onData;
  const found = new Promise((resolve) => {
    onData = (chunk) => {
      buffer += chunk.toString();
      const lines = buffer.split('\n');
      buffer = lines.pop();
      for (const line of lines) {
        const value = match(line);
        if (value !== undefined && value !== null && value !== false) resolve(value);
      }
    };
    stream.on('data', onData);
  });
  let timer;
  const timedOut = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: nothing after ${timeoutMs / 1000} s (see ${proc.logFile})`)), timeoutMs);
  });
  const exited = proc.exited.then((code) => {
    throw new Error(`${what}: ${proc.name} exited (${code}) first (see ${proc.logFile})`);
  });
  try {
    return await Promise.race([found, timedOut, exited]);
  } finally {
    clearTimeout(timer);
    stream.off('data', onData);
  }
}


// The processes `pid` started (its direct children), as pids.
export function childrenOf(pid) {
  const children = [];
  let tasks = [];
  try {
    tasks = fs.readdirSync(`/proc/${pid}/task`);
  } catch {
    return children; // gone
  }
  for (const task of tasks) {
    try {
      const text = fs.readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim();
      if (text) children.push(...text.split(/\s+/).map(Number));
    } catch {
      // the thread ended meanwhile
    }
  }
  return children;
}

// Resolves true once process `pid` has ended (a zombie counts as ended), or
// false after `timeoutMs`.
export async function processEnded(pid, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    let state = null;
    try {
      state = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '')[0];
    } catch {
      return true;
    }
    if (state === 'Z' || state === 'X') return true;
    if (Date.now() > deadline) return false;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
