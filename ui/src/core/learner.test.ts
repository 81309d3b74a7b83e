// The learner facade against the shipped WebAssembly core: operations report
// results the screens can show, and the vault text loads back as it was.
import { beforeAll, describe, expect, it } from 'vitest';
import type { StudioCore } from './studioCore';
import { loadTestCore } from './testing/loadTestCore';
import { resolveEditionProfile } from './editionProfile';
import { expectOk } from '../testing/expectOk';
import type { TrackBundle } from './trackView';
import {
  mergeLearnerVault,
  recordExploreCardV3,
  studioLoadVault,
  studioOpen,
  studioSerializeVault,
  studioSerializeVaultBytes,
  studioTrackState,
  studioVaultValue,
  submitQuizBatchV3,
  undoLastSwipe,
} from './learner';

let core: StudioCore;

beforeAll(async () => {
  core = await loadTestCore();
});

const T0 = Date.UTC(2026, 0, 1);
const bundle = {
  track: { id: 'communication', metaDomain: 'WORK_BUSINESS', defaultLocale: 'zh-Hans' },
  nodes: [],
  exploreCards: [{ id: 'c1', nodeId: 'n1', signalType: 'confidence', modality: 'binary_swipe', polarity: -1 }],
  quizQuestions: [],
} as unknown as TrackBundle;

describe('learner facade', () => {
  it('records, undoes and reloads through the studio', () => {
    studioOpen(core, { editionKey: 'wexo-cn', bundles: [bundle] });
    studioLoadVault(core, 'guest', null);
    const card = { cardId: 'c1', nodeId: 'n1', axisId: 'communication:expression', modality: 'binary_swipe', activeDwellMs: 2000 };
    expect(recordExploreCardV3(core, { operationId: 'op-1', now: T0, rawInputU: 0, ...card }).ok).toBe(true);
    const state = expectOk(studioTrackState(core));
    expect(state.nodeStates.n1.confidence).toEqual({ s: 0.85, w: 0.85, updatedAt: T0 });
    expect(expectOk(studioVaultValue(core, 'swipes'))).toEqual([
      { cardId: 'c1', trackId: 'communication', axisId: 'communication:expression', nodeId: 'n1', stop: 5, rawU: 0, timestamp: '2026-01-01T00:00:00.000Z' },
    ]);

    const undone = undoLastSwipe(core, { operationId: 'op-2', now: T0 + 1000 });
    expect(undone.ok && undone.value.undoneCardId).toBe('c1');
    const again = undoLastSwipe(core, { operationId: 'op-3', now: T0 + 2000 });
    expect(again).toMatchObject({ ok: false, error: '当前没有可返回的上一张卡片。' });
    expect(submitQuizBatchV3(core, { operationId: 'op-4', now: T0, nodeId: 'n1', scene: 'diagnostic', answers: [] })).toMatchObject({
      ok: false,
      error: '请先完成本题选择。',
    });

    const { text } = expectOk(studioSerializeVault(core));
    expect(text).not.toBeNull();
    const reloaded = expectOk(mergeLearnerVault(core, expectOk(resolveEditionProfile(core)), text));
    expect(reloaded.pendingEvidenceQueue.map((e) => e.eventKind)).toEqual(['explore_card', 'undo_card']);
    expect(reloaded.dailyReminderTime).toBe('20:30');
  });

  // The save path's bytes: a copy outlives the next core call; in-place bytes
  // are the same document, read before that call.
  it('hands the document out as bytes, copied or in place', () => {
    studioOpen(core, { editionKey: 'wexo-cn', bundles: [bundle] });
    studioLoadVault(core, 'guest', null);
    const card = { cardId: 'c1', nodeId: 'n1', axisId: 'communication:expression', modality: 'binary_swipe', activeDwellMs: 2000 };
    recordExploreCardV3(core, { operationId: 'op-1', now: T0, rawInputU: 0, ...card });
    const decode = (bytes: Uint8Array | null) => new TextDecoder().decode(bytes ?? new Uint8Array());
    const expected = expectOk(studioSerializeVault(core)).text;

    const copied = expectOk(studioSerializeVaultBytes(core)).text;
    const inPlace = decode(expectOk(studioSerializeVaultBytes(core, { inPlace: true })).text);
    expect([decode(copied), inPlace]).toEqual([expected, expected]);

    recordExploreCardV3(core, { operationId: 'op-2', now: T0 + 1000, rawInputU: 1, ...card });
    expect(decode(expectOk(studioSerializeVaultBytes(core, { inPlace: true })).text)).toBe(expectOk(studioSerializeVault(core)).text);
    expect(decode(copied)).toBe(expected);
  });
});
