// The discover selectors on the studio's state, through the shipped
// WebAssembly core: the feed and the map follow every answer, are cached per
// version, and a node check starts in the scene the map implies.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { instantiateStudioCore } from '../../ui/src/core/wasmInstance.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmPath = process.env.STUDIO_WASM ?? path.resolve(here, '../../build/wasm/core/studio_core.wasm');
const core = await instantiateStudioCore(fs.readFileSync(wasmPath));
const call = (name, args = {}) => {
  const answer = JSON.parse(core.call(name, JSON.stringify(args)));
  assert.equal(answer.ok, true, `${name}: ${answer.error}`);
  return answer.value;
};

const T0 = Date.UTC(2026, 0, 1);
const view = (now) => ({ locale: 'zh-Hans', actor: 'guest:abc', now });

function openGuest() {
  call('studioOpen', { editionKey: 'wexo-cn' });
  call('studioLoadVault', { accountKey: 'guest', storedText: null });
}

function answerShown(i, now, dwell = 2000) {
  const feed = call('studioExploreFeed', view(now));
  const card = feed.cards[0];
  const result = call('recordExploreCardV3', {
    operationId: `op-${i}`, now, cardId: card.id, nodeId: card.nodeId, axisId: card.axisId, modality: card.modality,
    rawInputU: i % 2, activeDwellMs: dwell, ...(card.modality === 'pairwise_duel' ? { duelPresentedSlot: card.duelFlipped ? 'bottom' : 'top' } : {}),
  });
  assert.equal(result.ok, true);
  return card;
}

test('wasm discover: a new guest answers the first act and the map lights up', () => {
  openGuest();
  const first = call('studioExploreFeed', view(T0));
  assert.equal(first.actKind, 'first_act_5');
  assert.equal(first.counter, '01/05');
  assert.deepEqual(first.header, { answeredCount: 0, deckSize: 370, litCount: 0, checkedCount: 0, activeCount: 40 });

  const seen = [];
  for (let i = 0; i < 5; i++) seen.push(answerShown(i, T0 + i * 3000));
  assert.deepEqual(seen.map((c) => c.modality), ['binary_swipe', 'binary_swipe', 'binary_swipe', 'pairwise_duel', 'binary_swipe']);
  assert.equal(new Set(seen.map((c) => c.nodeId)).size, 5);
  assert.equal(new Set(seen.map((c) => c.axisId)).size, 5);

  // Five counted answers: the act goes on as a ten-card act.
  const after = call('studioExploreFeed', view(T0 + 20000));
  assert.equal(after.actKind, 'standard_10');
  assert.equal(after.counter, '06/10');
  assert.equal(after.header.answeredCount, 5);
  const map = call('studioGrowthMap', { locale: 'zh-Hans', now: T0 + 20000 });
  assert.equal(map.illuminatedNodeCount, 5);
  assert.match(map.statusLine, /^已点亮 5\/40 个场景/);
});

test('wasm discover: zero-weight answers complete a five-card first act that asks for roles', () => {
  openGuest();
  for (let i = 0; i < 5; i++) answerShown(i, T0 + i * 1000, 200);
  const feed = call('studioExploreFeed', view(T0 + 9000));
  assert.deepEqual([feed.actKind, feed.cards.length, feed.requiresRoleCapsule, feed.counter], ['first_act_5', 0, true, '05/05']);
  assert.equal(feed.mirrorReveal.actNumber, 1);

  call('updatePersonKernel', { patch: { activeRoles: ['partner'], mutedRoles: [], rolesConfirmed: true } });
  assert.equal(call('studioExploreFeed', view(T0 + 9000)).requiresRoleCapsule, false);
  call('advanceExplorationGroup');
  const next = call('studioExploreFeed', view(T0 + 9000));
  assert.deepEqual([next.actNumber, next.actKey, next.cards.length > 0], [2, 'communication:act-2', true]);
});

test('wasm discover: selectors are cached per version and follow undo', () => {
  openGuest();
  const before = core.call('studioExploreFeed', JSON.stringify(view(T0)));
  assert.equal(core.call('studioExploreFeed', JSON.stringify(view(T0))), before);
  const card = answerShown(0, T0);
  const moved = call('studioExploreFeed', view(T0));
  assert.notEqual(moved.cards[0].id, card.id);
  call('undoLastSwipe', { operationId: 'undo-1', now: T0 + 1000 });
  assert.equal(core.call('studioExploreFeed', JSON.stringify(view(T0))), before);
});

test('wasm discover: a check of a judged node is a recalibration and moves the map', () => {
  openGuest();
  const node = 'comm.expression.exec-brief';
  const start = call('studioCheckStart', { nodeId: node, scene: 'diagnostic', now: T0 });
  assert.equal(start.scene, 'diagnostic');
  assert.equal(start.axisId, 'communication:expression');
  assert.equal(start.questionIds.length, 4);

  const answers = start.questionIds.map((questionId) => ({ questionId, selectedOptionIds: ['b'] }));
  assert.equal(call('submitQuizBatchV3', { operationId: 'quiz-1', now: T0, nodeId: node, scene: start.scene, answers }).ok, true);
  const map = call('studioGrowthMap', { locale: 'zh-Hans', now: T0 });
  assert.equal(map.calibratedNodeCount, 1);
  assert.equal(map.nodes.find((n) => n.id === node).quizCount, 4);

  const again = call('studioCheckStart', { nodeId: node, scene: 'diagnostic', now: T0 });
  assert.equal(again.scene, 'recalibration');
  const review = call('studioCheckReview', { questionIds: start.questionIds, answers, locale: 'zh-Hans' });
  assert.equal(review.length, 4);
  assert.ok(review.every((r) => typeof r.badge.text === 'string' && r.badge.text.length > 0));

  const overview = call('studioCheckOverview', { calibratingNodeId: node, now: T0 });
  assert.equal(overview.initialNodeId, node);
  assert.equal(overview.pillars[0].checked, 1);
  assert.deepEqual(call('studioCheckStart', { nodeId: 'nowhere', now: T0 }).questionIds, []);
});
