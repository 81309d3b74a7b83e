// Learner actions through the shipped WebAssembly core, as the web view calls
// them (JSON text across the boundary), against vaults whose ledgers hold
// 1 000, 10 000 and 100 000 events; then a full replay of 100 000 events and
// the serialisation and loading of that vault. Mirrors learner_bench.cpp.
// Run by `./studio bench` (STUDIO_WASM points at the built module).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { instantiateStudioCore } from '../../ui/src/core/wasmInstance.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmPath = process.env.STUDIO_WASM ?? path.resolve(here, '../../build/wasm/core/studio_core.wasm');
const core = await instantiateStudioCore(fs.readFileSync(wasmPath));
const bundle = JSON.parse(fs.readFileSync(path.resolve(here, '../../content/tracks/communication.json'), 'utf8'));

const T0 = Date.UTC(2026, 0, 1);
const STEP = 60000;

function must(name, args) {
  const answer = JSON.parse(core.call(name, JSON.stringify(args)));
  if (!answer.ok) throw new Error(`${name}: ${answer.error}`);
  return answer.value;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// The same history as the native benchmark: explore answers over every card,
// a recalibration check every 50 events.
function history(count) {
  const cards = bundle.exploreCards;
  const questions = bundle.quizQuestions;
  const events = [];
  for (let i = 0; i < count; i++) {
    const card = cards[i % cards.length];
    const ev = { operationId: `seed-${i}`, trackId: 'communication', nodeId: card.nodeId, createdAt: new Date(T0 + i * STEP).toISOString() };
    if (i % 50 === 49) {
      const q = questions[i % questions.length];
      Object.assign(ev, { eventKind: 'quiz_batch', nodeId: q.nodeId, quizScene: 'recalibration', quizAnswers: [{ questionId: q.id, selectedOptionIds: ['a', 'b'] }] });
    } else {
      Object.assign(ev, { eventKind: 'explore_card', cardId: card.id, modality: card.modality, rawInputU: (i % 5) / 4, activeDwellMs: 1500 + (i % 7) * 300, afkCount: 0 });
    }
    events.push(ev);
  }
  return events;
}

// `queued`: a guest's vault, whose queue holds every event (nothing has been
// sent), so the queue is as long as the ledger.
function vaultText(count, queued = false) {
  const events = history(count);
  const state = must('ingestEvents', { bundle, events });
  return JSON.stringify({ v3TrackStates: { communication: state }, ...(queued ? { pendingEvidenceQueue: events } : {}) });
}

let serial = 0;
let clock = 0;
function openVault(text, count) {
  must('studioOpen', { editionKey: 'wexo-cn' });
  must('studioLoadVault', { accountKey: 'guest', storedText: text });
  clock = T0 + count * STEP;
}

function time(fn, runs) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const setup = fn.setup?.();
    const start = performance.now();
    fn.run(setup);
    times.push(performance.now() - start);
  }
  return median(times);
}

const cards = bundle.exploreCards;
const questions = bundle.quizQuestions;
const explore = {
  run() {
    clock += 1000;
    const card = cards[serial % cards.length];
    core.call('recordExploreCardV3', JSON.stringify({ operationId: `bench-${serial++}`, now: clock, cardId: card.id, nodeId: '', axisId: '', modality: 'binary_swipe', rawInputU: 1, activeDwellMs: 1800 }));
  },
};
const quiz = {
  run() {
    clock += 1000;
    const answers = [0, 1, 2].map(() => ({ questionId: questions[serial++ % questions.length].id, selectedOptionIds: ['b'] }));
    core.call('submitQuizBatchV3', JSON.stringify({ operationId: `bench-${serial++}`, now: clock, nodeId: '', scene: 'recalibration', answers }));
  },
};
const undo = {
  setup() {
    explore.run();
    return JSON.stringify({ operationId: `bench-${serial++}`, now: clock + 10 });
  },
  run(args) {
    core.call('undoLastSwipe', args);
  },
};

const fmt = (ms) => (ms < 1 ? `${(ms * 1000).toFixed(1)} us` : `${ms.toFixed(1)} ms`);
const texts = {};
for (const count of [1000, 10000, 100000]) {
  texts[count] = vaultText(count);
  openVault(texts[count], count);
  // Warm-up, not reported: lets the engine finish optimising the module.
  for (const op of [explore, quiz, undo]) time(op, count === 1000 ? 1500 : 100);
  const e = time(explore, 400);
  const q = time(quiz, 400);
  const u = time(undo, 400);
  console.log(`ledger ${String(count).padStart(6)}: explore answer ${fmt(e)}, quiz batch ${fmt(q)}, undo ${fmt(u)} (medians)`);
}

const big = texts[100000];
openVault(big, 100000);
const replay = time({
  run() {
    const card = cards[0];
    const event = { operationId: `bench-${serial++}`, eventKind: 'explore_card', trackId: 'communication', nodeId: card.nodeId, cardId: card.id, rawInputU: 0, createdAt: new Date(T0 + 30000 + serial).toISOString() };
    core.call('recordEvidenceEvent', JSON.stringify({ event, now: clock }));
  },
}, 5);
openVault(big, 100000);
let bytes = 0;
const serialize = time({ run() { bytes = core.call('studioSerializeVault', '{}').length; } }, 5);
const loadArgs = JSON.stringify({ accountKey: 'guest', storedText: big });
const load = time({ run() { core.call('studioLoadVault', loadArgs); } }, 5);
console.log(`ledger 100000: full replay ${fmt(replay)}, serialise ${fmt(serialize)} (${(bytes / 1048576).toFixed(1)} MiB), load ${fmt(load)} (medians)`);

// The save and load paths the studio takes: the document as bytes beside the
// JSON (no escaping into an envelope, no parse of one). The main thread's
// share of one save is this call; the write itself runs in the host. Each
// timed save follows one explore answer, as the studio's saves follow edits;
// "copied" is the bytes as the studio keeps them, "in place" the module's
// own bytes for a caller that sends them before its next core call.
for (const [count, queued] of [[10000, false], [100000, false], [10000, true], [100000, true]]) {
  const text = queued ? vaultText(count, true) : texts[count];
  openVault(text, count);
  let size = 0;
  const serialize = (options) => core.callTextOut('studioSerializeVault', '{}', 'text', options).text;
  const first = time({ run() { serialize({ view: true }); } }, 1);
  const copied = time({ setup: () => explore.run(), run() { size = serialize().length; } }, 15);
  const inPlace = time({ setup: () => explore.run(), run() { serialize({ view: true }); } }, 15);
  const stored = new TextEncoder().encode(text);
  const args = JSON.stringify({ accountKey: 'guest' });
  const loadBytes = time({ run() { core.callTextIn('studioLoadVault', args, 'storedText', stored); } }, 5);
  console.log(
    `ledger ${String(count).padStart(6)}${queued ? ' and as long a queue' : ''}: save path ${fmt(copied)} copied, ` +
      `${fmt(inPlace)} in place (${(size / 1048576).toFixed(1)} MiB; first save after a load ${fmt(first)}), ` +
      `load path ${fmt(loadBytes)} (medians)`,
  );
}
