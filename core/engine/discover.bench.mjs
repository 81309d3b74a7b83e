// What the discover workspace re-selects after every answer, through the
// shipped WebAssembly core as the web view calls it: the explore feed and the
// growth map of the active track, with ledgers of 1 000, 10 000 and 100 000
// events. Mirrors discover_bench.cpp. Run by `./studio bench`.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { instantiateStudioCore } from '../../ui/src/core/wasmInstance.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmPath = process.env.STUDIO_WASM ?? path.resolve(here, '../../build/wasm/core/studio_core.wasm');
const core = await instantiateStudioCore(fs.readFileSync(wasmPath));
const bundle = JSON.parse(fs.readFileSync(path.resolve(here, '../../content/tracks/communication.json'), 'utf8'));
const cards = bundle.exploreCards;
const questions = bundle.quizQuestions;

const T0 = Date.UTC(2026, 0, 1);
let serial = 0;
let clock = T0;

// One action through the studio's own operations: an explore answer, or
// every 50th a three-question check.
function act() {
  clock += 60000;
  const operationId = `bench-${serial}`;
  if (serial % 50 === 49) {
    const answers = [0, 1, 2].map((k) => ({ questionId: questions[(serial + k) % questions.length].id, selectedOptionIds: ['b'] }));
    core.call('submitQuizBatchV3', JSON.stringify({ operationId, now: clock, nodeId: '', scene: 'recalibration', answers }));
  } else {
    const card = cards[serial % cards.length];
    core.call('recordExploreCardV3', JSON.stringify({
      operationId, now: clock, cardId: card.id, nodeId: card.nodeId, axisId: '', modality: card.modality,
      rawInputU: (serial % 5) / 4, activeDwellMs: 1500 + (serial % 7) * 300,
    }));
  }
  serial++;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// The selector's cost right after an answer moved the version.
function timeAfterAnswer(name, runs) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    act();
    const args = JSON.stringify({ locale: 'zh-Hans', actor: 'guest:bench', now: clock });
    const start = performance.now();
    const answer = core.call(name, args);
    times.push(performance.now() - start);
    if (!answer.startsWith('{"ok":true')) throw new Error(`${name}: ${answer.slice(0, 200)}`);
  }
  return median(times);
}

const fmt = (ms) => (ms < 1 ? `${(ms * 1000).toFixed(0)} us` : `${ms.toFixed(2)} ms`);
core.call('studioOpen', JSON.stringify({ editionKey: 'wexo-cn' }));
core.call('studioLoadVault', JSON.stringify({ accountKey: 'guest', storedText: null }));
for (const size of [1000, 10000, 100000]) {
  while (serial < size) act();
  // Warm-up, not reported: lets the engine finish optimising the module.
  timeAfterAnswer('studioExploreFeed', size === 1000 ? 300 : 30);
  timeAfterAnswer('studioGrowthMap', size === 1000 ? 300 : 30);
  const feed = timeAfterAnswer('studioExploreFeed', 200);
  const map = timeAfterAnswer('studioGrowthMap', 200);
  console.log(`ledger ${String(size).padStart(6)}: explore feed ${fmt(feed)}, growth map ${fmt(map)} (medians after an answer)`);
}
