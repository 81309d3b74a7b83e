// The discover facade against the shipped WebAssembly core: the studio's lean
// map joined with its content is the very model the pure function builds.
import { beforeAll, describe, expect, it } from 'vitest';
import type { StudioCore } from './studioCore';
import { loadTestCore } from './testing/loadTestCore';
import { studioLoadVault, studioOpen, recordExploreCardV3, submitQuizBatchV3 } from './learner';
import { buildGrowthMap, joinGrowthMap, studioExploreFeed, studioGrowthMapContent, studioGrowthMapLean, studioCheckStart } from './discover';

let core: StudioCore;
beforeAll(async () => {
  core = await loadTestCore();
});

const T0 = Date.UTC(2026, 0, 1);

describe('discover facade', () => {
  it('joins the lean map and its content into the whole model', () => {
    studioOpen(core, { editionKey: 'wexo-cn' });
    studioLoadVault(core, 'guest', null);
    for (let i = 0; i < 3; i++) {
      const feed = studioExploreFeed(core, { locale: 'zh-Hans', actor: 'guest:t', now: T0 + i });
      if (!feed.ok) throw new Error(feed.error);
      const card = feed.value.cards[0];
      recordExploreCardV3(core, { operationId: `op-${i}`, now: T0 + i * 1000, cardId: card.id, nodeId: card.nodeId, axisId: card.axisId, modality: card.modality, rawInputU: 0, activeDwellMs: 3000 });
    }
    const node = 'comm.expression.exec-brief';
    const start = studioCheckStart(core, { nodeId: node, locale: 'zh-Hans', now: T0 });
    submitQuizBatchV3(core, { operationId: 'q', now: T0 + 9000, nodeId: node, scene: start.scene, answers: start.questionIds.map((questionId) => ({ questionId, selectedOptionIds: ['b'] })) });

    const lean = studioGrowthMapLean(core, { locale: 'zh-Hans', now: T0 + 10000 });
    const content = studioGrowthMapContent(core, 'zh-Hans');
    if (!lean.ok || !content.ok) throw new Error('map');
    const joined = joinGrowthMap(lean.value, content.value);

    const trackState = core.value<object>('studioTrackState', {});
    const personKernel = core.value<object>('studioVaultValue', { key: 'personKernel' });
    const full = buildGrowthMap(core, { trackId: 'communication', trackState, personKernel, locale: 'zh-Hans', now: T0 + 10000 });
    if (!full.ok) throw new Error(full.error);
    expect(joined).toEqual(full.value);
    expect(joined.illuminatedNodeCount).toBe(4);
  });
});
