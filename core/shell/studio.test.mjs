// The studio's state object through the shipped WebAssembly core: operations
// change the one in-memory vault document and its version; the document
// serialises and loads back unchanged.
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
const bundle = {
  track: { id: 'communication', metaDomain: 'WORK_BUSINESS', defaultLocale: 'zh-Hans' },
  nodes: [{ id: 'n1', pillarId: 'communication:p', roleScope: 'workplace' }],
  exploreCards: [
    { id: 'b1', nodeId: 'n1', signalType: 'confidence', modality: 'binary_swipe', polarity: 1 },
    { id: 'b2', nodeId: 'n1', signalType: 'exposure', modality: 'binary_swipe', polarity: 1 },
  ],
  quizQuestions: [],
};
const answerCard = (operationId, cardId, now, rawInputU = 1) =>
  call('recordExploreCardV3', { operationId, now, cardId, nodeId: 'n1', axisId: 'communication:p', modality: 'binary_swipe', rawInputU, activeDwellMs: 2000 });

test('wasm studio: answer, undo and reload a vault', () => {
  const opened = call('studioOpen', { editionKey: 'wexo-cn', bundles: [bundle] });
  assert.equal(opened.activeTrackId, 'communication');
  call('studioLoadVault', { accountKey: 'guest', storedText: null });
  const v0 = call('studioStatus').version;

  assert.equal(answerCard('op-1', 'b1', T0).ok, true);
  assert.equal(answerCard('op-2', 'b2', T0 + 1000).ok, true);
  const state = call('studioTrackState', {});
  assert.equal(state.totalValidSwipes, 2);
  assert.equal(state.ledgerLength, 2);
  assert.ok(call('studioStatus').version > v0);

  const undone = call('undoLastSwipe', { operationId: 'op-u', now: T0 + 2000 });
  assert.deepEqual([undone.ok, undone.undoneCardId], [true, 'b2']);
  assert.equal(call('studioTrackState', {}).ledgerLength, 1);
  const queue = call('studioVaultValue', { key: 'pendingEvidenceQueue' });
  assert.deepEqual(queue.map((e) => e.eventKind), ['explore_card', 'explore_card', 'undo_card']);
  assert.deepEqual(call('studioVaultValue', { key: 'swipes' }).map((s) => s.cardId), ['b1']);

  const late = call('undoLastSwipe', { operationId: 'op-u2', now: T0 + 400000 });
  assert.deepEqual(late, { ok: false, error: '当前没有可返回的上一张卡片。', version: call('studioStatus').version });

  const kernel = call('updatePersonKernel', { patch: { activeRoles: ['manager'], rolesConfirmed: true } });
  assert.deepEqual(kernel, {
    ok: true,
    kernelPatch: { activeRoles: ['manager'], mutedRoles: [], primaryFocusTrackId: 'communication' },
    version: call('studioStatus').version,
  });

  const { text, loaded } = call('studioSerializeVault');
  assert.equal(loaded, true);
  call('studioLoadVault', { accountKey: 'guest', storedText: text });
  assert.equal(call('studioSerializeVault').text, text);
});

test('wasm studio: signing in keeps the guest copy without its queue and blocks saves until loaded', () => {
  call('studioOpen', { editionKey: 'wexo-cn', bundles: [bundle] });
  call('studioLoadVault', { accountKey: 'guest', storedText: null });
  answerCard('op-1', 'b1', T0);
  const switched = call('studioSwitchAccount', { accountKey: 'user_7' });
  assert.equal(switched.previousAccountKey, 'guest');
  assert.deepEqual(JSON.parse(switched.guestDocumentText).pendingEvidenceQueue, []);
  assert.equal(JSON.parse(switched.guestDocumentText).v3TrackStates.communication.totalValidSwipes, 1);
  assert.deepEqual([call('studioSerializeVault').loaded, call('studioSerializeVault').text], [false, null]);
  // Late answers for the guest key or for another edition are stale.
  assert.equal(call('studioLoadVault', { accountKey: 'guest', storedText: '{}' }).discarded, true);
  assert.equal(call('studioLoadVault', { accountKey: 'user_7', storedText: '{}', editionId: 'zentrova-global' }).discarded, true);
  assert.equal(call('studioStatus').loaded, false);
  const unreadable = call('studioLoadVault', { accountKey: 'user_7', storedText: '{' });
  assert.deepEqual([unreadable.discarded, unreadable.unreadable], [false, true]);
  assert.equal(call('studioVaultValue', { key: 'dailyReminderTime' }), '20:30');
  assert.deepEqual(call('studioVaultValue', { key: 'v3TrackStates' }), {});
});

test('wasm studio: a first run in a multi-locale edition starts in the system language', () => {
  call('studioOpen', { editionKey: 'zentrova-global', systemLanguage: 'de-DE' });
  call('studioLoadVault', { accountKey: 'guest', storedText: null });
  assert.equal(call('studioVaultValue', { key: 'preferredLanguage' }), 'de');
  call('studioResetVault');
  assert.equal(call('studioVaultValue', { key: 'preferredLanguage' }), 'de');
});

test('wasm studio: the vault text crosses beside the JSON as the same bytes', () => {
  call('studioOpen', { editionKey: 'wexo-cn', bundles: [bundle] });
  call('studioLoadVault', { accountKey: 'guest', storedText: null });
  answerCard('op-1', 'b1', T0);
  call('updatePersonKernel', { patch: { activeRoles: ['manager'], rolesConfirmed: true } });
  call('studioVaultValue', { key: 'dailyReminderTime' });
  const { text } = call('studioSerializeVault');

  // Out: the same text as bytes, null in the answer's value.
  const out = core.callTextOut('studioSerializeVault', '{}', 'text');
  const envelope = JSON.parse(out.answer);
  assert.deepEqual([envelope.ok, envelope.value.loaded, envelope.value.text], [true, true, null]);
  assert.equal(new TextDecoder().decode(out.text), text);

  // In: a document with quotes, line breaks and characters beyond ASCII, as a
  // string and as bytes, loads as it would inside the arguments.
  const stored = JSON.parse(text);
  stored.dailyNote = 'a "quoted"\nline, 结营 😀';
  const storedText = JSON.stringify(stored);
  for (const given of [storedText, new TextEncoder().encode(storedText)]) {
    call('studioSwitchAccount', { accountKey: 'user_9' });
    const loaded = JSON.parse(core.callTextIn('studioLoadVault', JSON.stringify({ accountKey: 'user_9' }), 'storedText', given));
    assert.deepEqual([loaded.ok, loaded.value.discarded, loaded.value.unreadable], [true, false, false]);
    assert.equal(call('studioVaultValue', { key: 'dailyNote' }), stored.dailyNote);
    assert.equal(new TextDecoder().decode(core.callTextOut('studioSerializeVault', '{}', 'text').text), call('studioSerializeVault').text);
  }

  // While a load is pending there is no text to take.
  call('studioSwitchAccount', { accountKey: 'user_10' });
  assert.equal(core.callTextOut('studioSerializeVault', '{}', 'text').text, null);
  // A failing call answers its error and no text.
  const failed = core.callTextOut('studioLoadVault', '{}', 'text');
  assert.equal(JSON.parse(failed.answer).ok, false);
  assert.equal(failed.text, null);
});
