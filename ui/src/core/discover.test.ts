// The discover facade against the shipped WebAssembly core: the studio's lean
// map joined with its content is the very model the pure function builds.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Result } from '../result';
import type { StudioCore } from './studioCore';
import { loadTestCore } from './testing/loadTestCore';
import { studioLoadVault, studioOpen, recordExploreCardV3, submitQuizBatchV3 } from './learner';
import { joinGrowthMap, studioCheckStart, studioExploreFeed, studioGrowthMapContent, studioGrowthMapLean } from './discover';

let core: StudioCore;
beforeAll(async () => {
  core = await loadTestCore();
});

const T0 = Date.UTC(2026, 0, 1);
const must = <T,>(result: Result<T>): T => {
  if (!result.ok) throw new Error(result.error);
  return result.value;
};

describe('discover facade', () => {
  it('joins the lean map and its content into the whole model', () => {
    must(studioOpen(core, { editionKey: 'wexo-cn' }));
    must(studioLoadVault(core, 'guest', null));
    for (let i = 0; i < 3; i++) {
      const card = must(studioExploreFeed(core, { locale: 'zh-Hans', actor: 'guest:t', now: T0 + i })).cards[0];
      const args = { cardId: card.id, nodeId: card.nodeId, axisId: card.axisId, modality: card.modality, rawInputU: 0, activeDwellMs: 3000 };
      must(recordExploreCardV3(core, { operationId: `op-${i}`, now: T0 + i * 1000, ...args }));
    }
    const node = 'comm.expression.exec-brief';
    const start = must(studioCheckStart(core, { nodeId: node, locale: 'zh-Hans', now: T0 }));
    const answers = start.questionIds.map((questionId) => ({ questionId, selectedOptionIds: ['b'] }));
    must(submitQuizBatchV3(core, { operationId: 'q', now: T0 + 9000, nodeId: node, scene: start.scene, answers }));

    const lean = must(studioGrowthMapLean(core, { locale: 'zh-Hans', now: T0 + 10000 }));
    const joined = joinGrowthMap(lean, must(studioGrowthMapContent(core, 'zh-Hans')));
    const trackState = must(core.call('studioTrackState', {}));
    const personKernel = must(core.call('studioVaultValue', { key: 'personKernel' }));
    const full = must(core.call('buildGrowthMap', { trackId: 'communication', trackState, personKernel, locale: 'zh-Hans', now: T0 + 10000 } as never));
    expect(joined).toEqual(full);
    expect(joined.illuminatedNodeCount).toBe(4);
  });
});
