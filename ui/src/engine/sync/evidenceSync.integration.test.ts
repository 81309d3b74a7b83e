// Evidence sync against the reference backend over real HTTPS: the studio's
// own features, core and operations, with faults injected by the backend's
// test control. Evidence queued while the backend cannot store it reaches it
// once, a guest's evidence moves to the account once, and a second device
// rebuilds the same learner map. Skipped only when the backend is not built
// and the run does not require it (a bare `npx vitest`).
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { referenceBackendBinary, startReferenceBackend, type ReferenceBackend } from '../../client/testing/referenceBackend';
import type { LearnerVault, TrackState } from '../../core/learner';
import { selectActiveTrackId, viewOf } from '../../shell/store/selectors';
import { settled, type Harness } from '../../shell/testing/studioHarness';
import { backendGet, backendStudios, signIn } from '../testing/backendStudios';
import { afterNextPaint } from '../afterNextPaint';
import { EVIDENCE_PATHS } from './evidenceFlush';

const { binary, required } = referenceBackendBinary();
const BATCH = EVIDENCE_PATHS.batch;
const MERGE_GUEST = EVIDENCE_PATHS.mergeGuest;
const LIVENESS = '/api/v1/system/liveness';

interface Card {
  id: string;
  nodeId: string;
  modality: string;
}
const cards: Card[] = JSON.parse(readFileSync(resolve(process.cwd(), '../content/tracks/communication.json'), 'utf8')).exploreCards;

let backend: ReferenceBackend;
const devices = backendStudios(() => backend);
const { studio, newAccount } = devices;

const token = (h: Harness) => h.rt.state().session?.accessToken ?? '';
const trackId = (h: Harness) => selectActiveTrackId(viewOf(h.rt));
const vaultValue = <K extends keyof LearnerVault & string>(h: Harness, key: K) => h.rt.vault.value(key);
const trackState = (h: Harness): TrackState | undefined =>
  (vaultValue(h, 'v3TrackStates') as Record<string, TrackState> | undefined)?.[trackId(h)];

function queueLength(h: Harness): number {
  const length = h.rt.core.call('studioEvidenceQueueLength');
  return length.ok ? length.value : -1;
}

/** Answers explore cards as the explore screen does; each answer queues one event. */
// Answers as the explore tab does; resolves once the studio has looked at
// the grown queue (after the next painted frame) and started its own flush.
async function answerCards(h: Harness, count: number, from = 0): Promise<void> {
  for (const card of cards.slice(from, from + count)) {
    h.clock.now += 2000;
    const answered = h.rt.core.call('recordExploreCardV3', {
      operationId: h.rt.newId(),
      now: h.clock.now,
      cardId: card.id,
      nodeId: card.nodeId,
      axisId: '',
      modality: card.modality,
      rawInputU: 0.75,
      activeDwellMs: 1800,
    });
    if (!answered.ok || !answered.value.ok) throw new Error(`answer ${card.id}: ${JSON.stringify(answered)}`);
    h.rt.commitVault();
  }
  await new Promise<void>((resolve) => afterNextPaint(resolve));
}

interface MapAnswer {
  summary: { totalSwipes: number; eventCount: number };
}

/** The learner map the backend holds for an account. */
const backendMap = (h: Harness) => backendGet<MapAnswer>(backend, h, EVIDENCE_PATHS.map(trackId(h), 'en'), { token: token(h) });

const fault = (route: string, fields: Record<string, unknown>) => backend.control('POST', '/test-control/faults', { route, ...fields });
const pendingFaults = async () => ((await backend.control('GET', '/test-control/faults')).faults as unknown[]).length;

const goOnline = () => window.dispatchEvent(new Event('online'));

describe.skipIf(!binary && !required)('evidence sync against the reference backend', () => {
  beforeAll(async () => {
    if (!binary) throw new Error('The reference backend is not built (build/native/devserver/studio-devserver).');
    backend = await startReferenceBackend(binary);
  }, 60_000);
  afterAll(async () => {
    await backend?.stop();
  });
  afterEach(async () => {
    devices.closeAll();
    await backend?.control('DELETE', '/test-control/faults');
    localStorage.clear();
  });

  it('keeps evidence queued while the backend cannot store it and sends it once when the network is back', async () => {
    const h = await studio();
    await signIn(h, await newAccount(h));

    // The backend refuses every batch: each answer stays queued.
    await fault(BATCH, { status: 503, code: 'SERVICE_UNAVAILABLE' });
    await answerCards(h, 3);
    await h.rt.ops.flushEvidence();
    expect(queueLength(h)).toBe(3);
    expect((await backendMap(h)).summary.eventCount).toBe(0);

    // Back online, the batch is stored but its answer is lost on the way:
    // the events stay queued, since nothing confirmed them.
    await backend.control('DELETE', '/test-control/faults');
    await fault(BATCH, { dropAfterBytes: 0, times: 1 });
    goOnline();
    await vi.waitFor(async () => expect(await pendingFaults()).toBe(0), { timeout: 10_000 });
    await h.rt.ops.flushEvidence();
    expect(queueLength(h)).toBe(0);

    // The repeat was recognised by its operation ids: three events, once each.
    const map = await backendMap(h);
    expect(map.summary).toMatchObject({ eventCount: 3, totalSwipes: 3 });
    expect(trackState(h)?.totalValidSwipes).toBe(3);
  });

  it('sends what waited once a probe finds the backend answering again, without an online event', async () => {
    const h = await studio();
    await signIn(h, await newAccount(h));
    await fault(BATCH, { status: 503, code: 'SERVICE_UNAVAILABLE' });
    await fault(LIVENESS, { status: 503, code: 'SERVICE_UNAVAILABLE' });
    await h.rt.ops.refreshServerStatus();
    expect(h.rt.state().serverOnline).toBe(false);
    await answerCards(h, 2);
    await h.rt.ops.flushEvidence();
    expect(queueLength(h)).toBe(2);

    // The settings' connection check sees the backend again.
    await backend.control('DELETE', '/test-control/faults');
    await h.rt.ops.refreshServerStatus();
    await vi.waitFor(() => expect(queueLength(h)).toBe(0), { timeout: 10_000 });
    expect((await backendMap(h)).summary.eventCount).toBe(2);
  });

  it('sends events answered during a flush in the next one, none twice', async () => {
    const h = await studio();
    await signIn(h, await newAccount(h));
    await fault(BATCH, { delayMs: 400, times: 1 });
    await answerCards(h, 2);
    // Answered while the first batch is on its way.
    await answerCards(h, 2, 2);
    await h.rt.ops.flushEvidence();
    await vi.waitFor(() => expect(queueLength(h)).toBe(0), { timeout: 10_000 });
    expect((await backendMap(h)).summary.eventCount).toBe(4);
  });

  it.each([
    { merge: 'moves the stored guest evidence', mergeFault: null, accountEvents: 4 },
    // The backend cannot re-home the guest's history: the events still queued at
    // sign-in are sent under the account, so they at least are not lost; the
    // rest moves at the next sign-in.
    { merge: 'is refused', mergeFault: { status: 503, code: 'SERVICE_UNAVAILABLE', times: 1 }, accountEvents: 2 },
  ])('carries a guest over to the account exactly once when merge-guest $merge', async ({ mergeFault, accountEvents }) => {
    const h = await studio();
    // Two answers reach the backend as the guest's, two stay queued.
    await answerCards(h, 2);
    await h.rt.ops.flushEvidence();
    expect(queueLength(h)).toBe(0);
    await fault(BATCH, { status: 503, code: 'SERVICE_UNAVAILABLE' });
    await answerCards(h, 2, 2);
    await h.rt.ops.flushEvidence();
    expect(queueLength(h)).toBe(2);
    await backend.control('DELETE', '/test-control/faults');
    if (mergeFault) await fault(MERGE_GUEST, mergeFault);

    const email = await newAccount(h);
    await signIn(h, email);
    const accountKey = h.rt.state().vault.accountKey;
    expect(accountKey).toMatch(/^user_/);

    // The account holds the guest's progress: on the backend and in its document.
    expect((await backendMap(h)).summary.eventCount).toBe(accountEvents);
    expect(queueLength(h)).toBe(0);
    expect(trackState(h)?.totalValidSwipes).toBe(4);
    expect(vaultValue(h, 'swipes')).toHaveLength(4);
    // The guest's own document was saved without its queue.
    const guest = JSON.parse(h.stores.vaults.get('guest') ?? '{}') as Partial<LearnerVault>;
    expect(guest.pendingEvidenceQueue ?? []).toEqual([]);

    // Signing out and in again hands nothing over a second time: four events, once each.
    expect(h.rt.ops.signOut()).toEqual({ ok: true });
    await settled(h);
    await signIn(h, email);
    expect(h.rt.state().vault.accountKey).toBe(accountKey);
    expect((await backendMap(h)).summary.eventCount).toBe(4);
    expect(trackState(h)?.totalValidSwipes).toBe(4);
    expect(vaultValue(h, 'swipes')).toHaveLength(4);
  });

  it('shows a second device the map the first one built', async () => {
    const first = await studio();
    const email = await newAccount(first);
    await signIn(first, email);
    await answerCards(first, 12);
    await first.rt.ops.flushEvidence();
    expect(queueLength(first)).toBe(0);
    const built = trackState(first)!;
    devices.close(first);

    // Another device: its own empty stores, the same account.
    const second = await studio();
    expect(trackState(second)?.totalValidSwipes ?? 0).toBe(0);
    await signIn(second, email);
    const seen = trackState(second)!;
    expect(seen.totalValidSwipes).toBe(built.totalValidSwipes);
    // Every signal the answers built has the same value there.
    const mean = (slot: { s: number; w: number }) => slot.s / slot.w;
    let compared = 0;
    for (const node of Object.values(built.nodeStates)) {
      for (const slot of ['exposure', 'confidence', 'desire', 'belief'] as const) {
        if (node[slot].w === 0) continue;
        const other = seen.nodeStates[node.nodeId]?.[slot];
        expect(other?.w, `${node.nodeId} ${slot}`).toBeGreaterThan(0);
        expect(mean(other!)).toBeCloseTo(mean(node[slot]), 6);
        compared += 1;
      }
    }
    expect(compared).toBeGreaterThan(0);
  });
});
