// The discover operations on a real studio (the WebAssembly core, a fake
// host): answering cards, ignored answers, undo, the act insight, the role
// picker and node checks, each persisted in the vault.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { json } from '../../client/testing/fakeTransport';
import { viewOf } from '../../shell/store/selectors';
import { createHarness, settled, type Harness } from '../../shell/testing/studioHarness';
import { discoverFeature } from './discoverFeature';
import { selectExploreFeed, selectGrowthMap, selectSwipeCards } from './discoverSelectors';

let h: Harness;
afterEach(() => h?.stop());

async function started() {
  h = await createHarness();
  h.start();
  await settled(h);
  return h;
}

const feed = () => selectExploreFeed(viewOf(h.rt))!;
const shownCard = () => selectSwipeCards(viewOf(h.rt)).get(feed().cards[0].id)!;

/** Answers the shown card (a duel by its top option) with an unhurried dwell. */
async function answer(u = 1) {
  h.clock.now += 4000;
  const card = shownCard();
  return h.rt.ops.recordExploreAnswer({
    card,
    rawU: u,
    ...(card.modality === 'pairwise_duel' ? { duelPresentedSlot: 'top' as const } : {}),
    activeDwellMs: 3000,
    afkCount: 0,
    postAfkMs: null,
  });
}

describe('explore answers', () => {
  it('a guest answers cards; each is recorded once, kept for the act and saved', async () => {
    await started();
    expect(feed().actKind).toBe('first_act_5');
    const first = shownCard();
    expect(await answer(1)).toEqual({ ok: true });
    expect(feed().cards.map((c) => c.id)).not.toContain(first.id);
    expect(h.rt.slice('discover').act.records.map((r) => r.cardId)).toEqual([first.id]);
    expect(h.rt.slice('discover').answerPulse).toBe(1);
    await vi.waitFor(() => expect(h.stores.vaults.get('guest')).toContain(first.id));
  });

  it('ignores an answer for a card no longer served, and one while another is recorded', async () => {
    await started();
    const first = shownCard();
    await answer();
    const again = await h.rt.ops.recordExploreAnswer({ card: first, rawU: 0, activeDwellMs: 900, afkCount: 0, postAfkMs: null });
    expect(again.ok).toBe(false);
    // A second answer while the first is being recorded: from a listener of
    // the store, told of the first before it returns.
    const next = shownCard();
    let busy: Promise<{ ok: boolean }> | undefined;
    const stop = h.rt.store.subscribe(() => {
      busy ??= h.rt.ops.recordExploreAnswer({ card: next, rawU: 0, activeDwellMs: 900, afkCount: 0, postAfkMs: null });
    });
    await answer();
    stop();
    expect((await busy)?.ok).toBe(false);
    expect(h.rt.slice('discover').act.records.map((r) => r.cardId)).toEqual([first.id, next.id]);
  });

  it('undo brings the card back first, drops its record and shows its text at once', async () => {
    await started();
    const first = shownCard();
    await answer();
    expect(h.rt.ops.undoExploreAnswer()).toEqual({ ok: true });
    expect(feed().cards[0].id).toBe(first.id);
    expect(h.rt.slice('discover').act.records).toEqual([]);
    expect(h.rt.slice('discover').undoneCardId).toBe(first.id);
  });

  it('an act runs to its completion card; roles and the next act follow', async () => {
    await started();
    for (let i = 0; i < 10 && !feed().mirrorReveal; i++) await answer(i % 2);
    const done = feed();
    expect(done.mirrorReveal).not.toBeNull();
    expect(done.cards).toEqual([]);
    // Answers after completion change nothing.
    const late = await h.rt.ops.recordExploreAnswer({ card: [...selectSwipeCards(viewOf(h.rt)).values()][0], rawU: 1, activeDwellMs: 900, afkCount: 0, postAfkMs: null });
    expect(late.ok).toBe(false);
    expect(h.rt.ops.confirmRoles([])).toEqual({ ok: true });
    expect(h.rt.vault.value('personKernel')).toMatchObject({ activeRoles: ['workplace'], mutedRoles: [], rolesConfirmed: true });
    expect(h.rt.ops.advanceExploreAct()).toEqual({ ok: true });
    expect(feed().mirrorReveal).toBeNull();
    expect(feed().actTargetCount).toBe(10);
    expect(h.rt.slice('discover').act.records).toEqual([]);
  });
});

describe('act insight', () => {
  const insightPath = '/api/v2/tracks/communication/act-insight';
  let before = 0;

  // The second act, eight answers in; the first act asked for its own insight.
  async function toNinthAnswerOfSecondAct() {
    await started();
    for (let i = 0; i < 10 && !feed().mirrorReveal; i++) await answer(i % 2);
    h.rt.ops.advanceExploreAct();
    for (let i = 0; i < 8; i++) await answer(i % 2);
    before = h.transport.to(insightPath).length;
  }

  it('is asked once at the ninth answer of a standard act; an "llm" insight is kept for the act', async () => {
    await toNinthAnswerOfSecondAct();
    h.transport.route(`POST ${insightPath}`, json(200, { insight: 'Steady work.', source: 'llm', aiContentLabel: 'AI' }));
    await answer();
    await answer();
    const asked = h.transport.to(insightPath).slice(before);
    expect(asked).toHaveLength(1);
    expect(asked[0].json).toMatchObject({ actNumber: 2, locale: expect.any(String) });
    expect((asked[0].json as { items: unknown[] }).items).toHaveLength(9);
    await vi.waitFor(() => expect(h.rt.slice('discover').act.insight).toMatchObject({ insight: 'Steady work.', source: 'llm' }));
  });

  it.each([
    ['garbage', json(200, ['no insight'])],
    ['an error', json(503, { error: 'BUSY' })],
  ])('an answer of %s changes nothing', async (_name, response) => {
    await toNinthAnswerOfSecondAct();
    h.transport.route(`POST ${insightPath}`, response);
    await answer();
    await vi.waitFor(() => expect(h.transport.to(insightPath)).toHaveLength(before + 1));
    await new Promise((r) => setTimeout(r, 10));
    expect(h.rt.slice('discover').act.insight).toBeNull();
  });
});

describe('node checks', () => {
  it('opens the check tab on a node, refuses an empty batch and records a full one on the map', async () => {
    await started();
    const node = selectGrowthMap(viewOf(h.rt))!.nodes[0];
    expect(h.rt.ops.openNodeCheck(node.id)).toEqual({ ok: true });
    expect(h.rt.state()).toMatchObject({ calibratingNodeId: node.id, calibratingAxisId: node.pillarId, calibratingScene: 'diagnostic' });
    expect(h.rt.slice('discover').tab).toBe('check');
    expect(h.rt.ops.submitNodeCheck({ nodeId: node.id, scene: 'diagnostic', answers: [] })).toEqual({ ok: false, error: '请先完成本题选择。' });

    const question = h.core.call('studioCheckStart', { nodeId: node.id, locale: 'en', now: h.clock.now });
    expect(question.ok).toBe(true);
    const ids = question.ok ? question.value.questionIds : [];
    const track = h.core.call('buildTrackView', { trackId: 'communication', locale: 'en', includeBundle: false });
    const options = track.ok ? new Map(track.value.scenarioChecks.map((q) => [q.id, q.options[0].id])) : new Map();
    const answers = ids.map((id) => ({ questionId: id, selectedOptionIds: [options.get(id)!] }));
    expect(h.rt.ops.submitNodeCheck({ nodeId: node.id, scene: 'diagnostic', answers })).toEqual({ ok: true });
    expect(selectGrowthMap(viewOf(h.rt))!.nodes[0].judgmentScore).not.toBeNull();
    // Asking again for the same node restarts its check.
    const seq = h.rt.slice('discover').checkSeq;
    h.rt.ops.openNodeCheck(node.id);
    expect(h.rt.slice('discover').checkSeq).toBe(seq + 1);
    expect(h.rt.state().calibratingScene).toBe('recalibration');
  });

  it('an unknown node is refused and leaves the target alone', async () => {
    await started();
    expect(h.rt.ops.openNodeCheck('no.such.node').ok).toBe(false);
    expect(h.rt.state().calibratingNodeId).toBeNull();
    expect(h.rt.slice('discover').tab).toBe('explore');
  });
});

describe('palette', () => {
  it('lists every scenario and pillar; a chosen scenario or pillar opens its check', async () => {
    await started();
    const map = selectGrowthMap(viewOf(h.rt))!;
    const args = discoverFeature.palette(h.rt);
    expect(args.nodes).toHaveLength(map.nodes.length);
    expect(args.axes?.map((a) => a.id)).toEqual(map.pillars.map((p) => p.id));
    const item = { id: 'x', kind: 'node' as const, label: '', target: map.nodes[3].id, category: '' };
    discoverFeature.paletteHandlers.node(h.rt, item as never);
    expect(h.rt.state()).toMatchObject({ activeTab: 'discover', calibratingNodeId: map.nodes[3].id });
    expect(h.rt.slice('discover').tab).toBe('check');
    discoverFeature.paletteHandlers.axis(h.rt, { ...item, kind: 'axis', target: map.pillars[1].id } as never);
    expect(h.rt.state().calibratingAxisId).toBe(map.pillars[1].id);
  });
});
