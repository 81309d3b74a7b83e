// The daily plan and the Daily Growth views through the shipped WebAssembly
// core, as the web view asks for them after each learner action: vaults whose
// ledgers hold 1 000, 10 000 and 100 000 events (with a year of growth
// records), every measured call on a fresh vault version so nothing comes
// from the selector cache. Run by `./studio bench`.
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
const DAY = 86400000;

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

// Explore answers over every card with a check every 50 events (so nodes
// carry review schedules), the explore log of the last answers, and a growth
// record for each of the last 365 days.
function vaultText(count) {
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
  const state = must('ingestEvents', { bundle, events });
  const end = T0 + count * STEP;
  const swipes = cards.map((card, i) => ({ cardId: card.id, trackId: 'communication', axisId: '', nodeId: card.nodeId, stop: 3, rawU: 0.5, timestamp: new Date(end - i * STEP).toISOString() }));
  const growthRecords = {};
  for (let d = 0; d < 365; d++) {
    const key = new Date(end - d * DAY).toISOString().slice(0, 10);
    growthRecords[`${key}:comm.boundary.0.read`] = { taskId: 'comm.boundary.0.read', dateKey: key, axisId: 'communication:boundary', choiceIndex: 1, updatedAt: new Date(end - d * DAY).toISOString() };
  }
  return { text: JSON.stringify({ v3TrackStates: { communication: state }, swipes, growthRecords }), end };
}

function time(run, runs) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const args = run.setup();
    const start = performance.now();
    run.call(args);
    times.push(performance.now() - start);
  }
  return median(times);
}

let serial = 0;
let clock = 0;
// A learner action before each measured call: the selectors recompute.
function freshVersion() {
  clock += 1000;
  const card = bundle.exploreCards[serial % bundle.exploreCards.length];
  core.call('recordExploreCardV3', JSON.stringify({ operationId: `bench-${serial++}`, now: clock, cardId: card.id, nodeId: card.nodeId, axisId: '', modality: 'binary_swipe', rawInputU: 1, activeDwellMs: 1800 }));
}

// As the workspace asks: with the minute, so the day's focus reads the growth map.
const dayArgs = () => {
  const today = new Date(clock).toISOString().slice(0, 10);
  return JSON.stringify({ dateKey: today, todayKey: today, timezoneOffset: -480, backendEdition: false, now: clock });
};
const plan = { setup() { freshVersion(); return JSON.stringify({ now: clock }); }, call(a) { core.call('studioDailyPlan', a); } };
const day = { setup() { freshVersion(); return dayArgs(); }, call(a) { core.call('studioGrowthDay', a); } };
const weekArgs = () => JSON.stringify({ ...JSON.parse(dayArgs()), now: undefined });
const week = { setup() { freshVersion(); return weekArgs(); }, call(a) { core.call('studioGrowthWeek', a); } };

const fmt = (ms) => (ms < 1 ? `${(ms * 1000).toFixed(1)} us` : `${ms.toFixed(2)} ms`);
for (const count of [1000, 10000, 100000]) {
  const { text, end } = vaultText(count);
  must('studioOpen', { editionKey: 'wexo-cn' });
  must('studioLoadVault', { accountKey: 'guest', storedText: text });
  clock = end;
  // Warm-up, not reported: lets the engine finish optimising the module.
  for (const op of [plan, day, week]) time(op, count === 1000 ? 300 : 30);
  const p = time(plan, 200);
  const d = time(day, 200);
  const w = time(week, 200);
  console.log(`ledger ${String(count).padStart(6)}: daily plan ${fmt(p)}, growth day ${fmt(d)}, week strip ${fmt(w)} (medians)`);
}
