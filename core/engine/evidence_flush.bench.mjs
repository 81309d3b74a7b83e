// Flushing a queue of 10 000 evidence events to the reference backend on
// loopback, as the studio does it: the shipped WebAssembly core plans the
// batches, writes each body and removes the stored events after each answer;
// the batches go over HTTPS one after another on one kept-alive connection.
// Reports the total time (median of the runs), the batches, and the peak
// resident memory of this process (core included) and of the backend.
// Run by `./studio bench`.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { Agent, request } from 'node:https';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { instantiateStudioCore } from '../../ui/src/core/wasmInstance.js';

const here = dirname(fileURLToPath(import.meta.url));
const wasmPath = process.env.STUDIO_WASM ?? resolve(here, '../../build/wasm/core/studio_core.wasm');
const backendBin = process.env.STUDIO_DEVSERVER_BIN ?? resolve(dirname(wasmPath), '../../native/devserver/studio-devserver');
const EVENTS = Number(process.env.STUDIO_FLUSH_BENCH_EVENTS ?? 10000);
const RUNS = 3;

if (!existsSync(wasmPath) || !existsSync(backendBin)) {
  console.log(`evidence flush bench: needs ${wasmPath} and ${backendBin}`);
  process.exit(0);
}

const core = await instantiateStudioCore(readFileSync(wasmPath));
const bundle = JSON.parse(readFileSync(resolve(here, '../../content/tracks/communication.json'), 'utf8'));

function must(name, args) {
  const answer = JSON.parse(core.call(name, JSON.stringify(args ?? {})));
  if (!answer.ok) throw new Error(`${name}: ${answer.error}`);
  return answer.value;
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const mb = (kb) => `${(kb / 1024).toFixed(1)} MB`;
const peakKbOf = (pid) => Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);

function startBackend() {
  const dataDir = mkdtempSync(join(tmpdir(), 'studio-flush-bench-'));
  const child = spawn(backendBin, ['--host', '127.0.0.1', '--port', '0', '--data-dir', dataDir, '--quiet'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  return new Promise((done, fail) => {
    let out = '';
    child.stdout.on('data', (piece) => {
      out += piece;
      const ready = /devserver ready on port (\d+)/.exec(out);
      if (ready) done({ child, dataDir, port: Number(ready[1]), ca: readFileSync(join(dataDir, 'tls', 'ca.pem')) });
    });
    child.once('exit', (code) => fail(new Error(`the backend stopped (${code})`)));
  });
}

function post(backend, agent, path, body, guestId) {
  const payload = JSON.stringify(body);
  return new Promise((done, fail) => {
    const req = request(
      {
        host: '127.0.0.1',
        port: backend.port,
        ca: backend.ca,
        agent,
        method: 'POST',
        path,
        headers: { 'Content-Type': 'application/json', 'X-Anonymous-Session-Id': guestId },
      },
      (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (piece) => (text += piece));
        res.on('end', () => done({ status: res.statusCode, body: text }));
      },
    );
    req.on('error', fail);
    req.end(payload);
  });
}

// A guest's vault with `EVENTS` answers queued: explore answers over every
// card, with a check every 50 events.
function queueEvents(start) {
  must('studioOpen', { editionKey: 'wexo-cn' });
  must('studioLoadVault', { accountKey: 'guest', storedText: '{}' });
  for (let i = 0; i < EVENTS; i++) {
    const card = bundle.exploreCards[i % bundle.exploreCards.length];
    must('recordExploreCardV3', {
      operationId: `flush-${start}-${i}`,
      now: start + i * 1000,
      cardId: card.id,
      nodeId: card.nodeId,
      axisId: '',
      modality: card.modality,
      rawInputU: (i % 5) / 4,
      activeDwellMs: 1800,
    });
  }
  return must('studioEvidenceQueueLength');
}

// Answers the batches sent and the time spent in the core (the rest is the
// request: transport and the backend's work).
async function flushOnce(backend, agent, guestId, now) {
  let inCore = 0;
  const timed = (run) => {
    const began = performance.now();
    const value = run();
    inCore += performance.now() - began;
    return value;
  };
  const { batches } = timed(() => must('studioEvidenceFlushPlan', {}));
  for (const batch of batches) {
    const body = timed(() => must('studioEvidenceBatchBody', { batch, locale: 'zh-Hans', sendTime: now }));
    const answer = await post(backend, agent, '/api/v2/evidence/batch', body, guestId);
    if (answer.status !== 200) throw new Error(`batch answered ${answer.status}: ${answer.body.slice(0, 200)}`);
    const done = timed(() => must('studioEvidenceBatchDone', { batch, response: JSON.parse(answer.body), now }));
    if (!done.ok) throw new Error(done.error);
  }
  return { batches: batches.length, inCore };
}

const backend = await startBackend();
try {
  const times = [];
  const coreTimes = [];
  let batches = 0;
  for (let run = 0; run < RUNS; run++) {
    const start = Date.UTC(2026, 0, 1) + run * EVENTS * 1000;
    const queued = queueEvents(start);
    const agent = new Agent({ keepAlive: true, maxSockets: 1 });
    const began = performance.now();
    const flushed = await flushOnce(backend, agent, `bench-guest-${process.pid}-${run}`, start + EVENTS * 1000);
    times.push(performance.now() - began);
    coreTimes.push(flushed.inCore);
    batches = flushed.batches;
    agent.destroy();
    const left = must('studioEvidenceQueueLength');
    if (queued !== EVENTS || left !== 0) throw new Error(`queued ${queued}, left ${left}`);
  }
  const total = median(times);
  console.log(
    `flush of ${EVENTS} events in ${batches} batches: ${(total / 1000).toFixed(2)} s (median of ${RUNS}), ` +
      `${Math.round(EVENTS / (total / 1000))} events/s, ${(median(coreTimes) / 1000).toFixed(2)} s of it in the core; peak memory: studio side ${mb(peakKbOf(process.pid))}, ` +
      `backend ${mb(peakKbOf(backend.child.pid))}`,
  );
} finally {
  backend.child.kill('SIGTERM');
  await new Promise((done) => backend.child.once('exit', done));
  rmSync(backend.dataDir, { recursive: true, force: true });
}
