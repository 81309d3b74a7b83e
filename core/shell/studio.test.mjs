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

// Saving reuses the text of records unchanged since the last save; after any
// edit the saved bytes must be those a fresh module (nothing reused) writes
// for the same history. The bytes are read in place, as a caller that sends
// them before its next call may.
test('wasm studio: a save after each edit writes what a fresh serialisation gives', async () => {
  // Another learner's document: the same node, and a field the studio does
  // not know whose zero is negative (equal to 0 as a number, not as text).
  const other =
    '{"v3TrackStates":{"communication":{"trackId":"communication","nodeStates":{"n1":{"nodeId":"n1","mu":0.5,"serverOnly":-0.0}}}}}';
  const card = (operationId, cardId, at, rawInputU = 1) => [
    'recordExploreCardV3',
    { operationId, now: T0 + at, cardId, nodeId: 'n1', axisId: 'communication:p', modality: 'binary_swipe', rawInputU, activeDwellMs: 2000 },
  ];
  const history = [
    ['studioOpen', { editionKey: 'wexo-cn', bundles: [bundle] }],
    ['studioLoadVault', { accountKey: 'guest', storedText: null }],
    card('g1', 'b1', 0),
    card('g2', 'b2', 1000, 0.25),
    ['undoLastSwipe', { operationId: 'u1', now: T0 + 2000 }],
    card('g3', 'b2', 3000, 0),
    ['voteNodeCampWanted', { operationId: 'v1', now: T0 + 4000, nodeId: 'n1' }],
    ['updatePersonKernel', { patch: { activeRoles: ['manager'] } }],
    ['studioSetPreferences', { privacyBlurEnabled: true }],
    ['studioBeginGuestHandover', {}],
    ['studioSwitchAccount', { accountKey: 'user_7' }],
    ['studioRecordGuestMigration', { targetAccountKey: 'user_7', keptEvents: [] }],
    ['studioLoadVault', { accountKey: 'user_7', storedText: other }],
    ['studioApplyGuestMigration', {}],
    card('a1', 'b1', 5000, 0.5),
    ['studioEvidenceBatchDone', { batch: { trackId: 'communication', operationIds: ['a1'] }, response: {}, now: T0 + 6000 }],
    ['studioResetVault', {}],
    card('a2', 'b2', 7000),
  ];
  const run = (instance, name, args) => {
    const answer = JSON.parse(instance.call(name, JSON.stringify(args)));
    assert.equal(answer.ok, true, `${name}: ${answer.error}`);
    if (name === 'studioApplyGuestMigration') assert.equal(answer.value.applied, true);
  };
  const decoder = new TextDecoder();
  const saved = (instance) => decoder.decode(instance.callTextOut('studioSerializeVault', '{}', 'text', { view: true }).text);
  const loading = new Set(['studioSwitchAccount', 'studioRecordGuestMigration']);
  for (const [step, [name, args]] of history.entries()) {
    run(core, name, args);
    if (step === 0 || loading.has(name)) continue; // nothing to save while a document loads
    const fresh = await instantiateStudioCore(fs.readFileSync(wasmPath));
    for (const [earlier, earlierArgs] of history.slice(0, step + 1)) run(fresh, earlier, earlierArgs);
    assert.equal(saved(core), saved(fresh), `after ${name} (step ${step})`);
  }
});
