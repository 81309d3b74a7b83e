// Evidence sync as a feature of the app root: the queue is flushed after
// every recorded event, on a kernel patch, when the network comes back and at
// the start of each cloud sync; the cloud sync then merges the backend's
// learner map and person kernel. At sign-in the guest's evidence is handed
// over (see guestHandover.ts) and merged into the account once its document
// has loaded.
import { saveLearnerVault } from '../../bridge/vaultStore';
import { accessTokenOf, vaultAccountKey } from '../../client/session';
import type { KernelPatch, LearnerMap } from '../../core/evidenceSync';
import { defineFeature, type OpResult, type StudioRuntime, type SyncStep } from '../../shell/store/feature';
import { selectActiveTrackId, selectLocale, viewOf } from '../../shell/store/selectors';
import { watch } from '../../shell/store/studioStore';
import { afterNextPaint } from '../afterNextPaint';
import { coalescedFlusher, EVIDENCE_PATHS, flushStudioQueue, type FlushOutcome } from './evidenceFlush';
import { handOverGuestEvidence } from './guestHandover';
import { waitForVault } from './waitForVault';

export interface EvidenceOperations {
  /**
   * Sends the queued evidence (with a kernel patch when given); never throws.
   * `allSent`: every batch was stored.
   */
  flushEvidence(kernelPatch?: KernelPatch): Promise<OpResult<{ allSent: boolean; anySucceeded: boolean }>>;
}

declare module '../../shell/store/feature' {
  interface StudioOperations extends EvidenceOperations {}
}

const flushers = new WeakMap<StudioRuntime, (patch?: KernelPatch) => Promise<FlushOutcome>>();
// The account key a guest document was handed over to, per runtime.
const handedOver = new WeakMap<StudioRuntime, string>();

function flusherOf(rt: StudioRuntime) {
  let flush = flushers.get(rt);
  if (!flush) {
    flush = coalescedFlusher((kernelPatch) => flushStudioQueue(rt, { kernelPatch }));
    flushers.set(rt, flush);
  }
  return flush;
}

const queueLength = (rt: StudioRuntime) => {
  const length = rt.core.call('studioEvidenceQueueLength');
  return length.ok ? length.value : 0;
};

// The cloud sync's first step: the queue, with the account's token, once the
// account's document is in memory.
const flushStep: SyncStep = {
  id: 'evidence-flush',
  phase: 'flush',
  async run(rt) {
    const session = rt.state().session;
    if (!(await waitForVault(rt, vaultAccountKey(session)))) return { ok: false };
    const outcome = await flusherOf(rt)();
    return outcome.ok ? { ok: true } : { ok: false };
  },
};

// The track list (for the person kernel) and the active track's learner map.
const learnerMapStep: SyncStep = {
  id: 'learner-map',
  phase: 'fetch',
  countsForOnline: true,
  async run(rt) {
    const view = viewOf(rt);
    const locale = selectLocale(view);
    const trackId = selectActiveTrackId(view);
    const accountKey = vaultAccountKey(rt.state().session);
    const [tracks, map] = await Promise.all([
      rt.api<Record<string, unknown>>(EVIDENCE_PATHS.tracks(rt.state().edition.brandParam, locale), { auth: 'token' }),
      rt.api<LearnerMap>(EVIDENCE_PATHS.map(trackId, locale), { auth: 'token' }),
    ]);
    if (!tracks.ok && !map.ok) return { ok: false };
    if (!(await waitForVault(rt, accountKey))) return { ok: false };
    return {
      ok: true,
      apply: () => {
        if (rt.state().vault.accountKey !== accountKey) return;
        const now = rt.now();
        if (map.ok) rt.core.call('studioApplyServerMap', { trackId, map: map.data, now });
        rt.core.call('studioMergeBackendKernel', { map: map.ok ? map.data : undefined, tracksList: tracks.ok ? tracks.data : undefined });
        rt.commitVault();
      },
    };
  },
};

export const evidenceSyncFeature = defineFeature({
  key: 'evidenceSync',
  operations: (rt: StudioRuntime): EvidenceOperations => ({
    async flushEvidence(kernelPatch) {
      const { ok, anySucceeded } = await flusherOf(rt)(kernelPatch);
      return { ok: true, allSent: ok, anySucceeded };
    },
  }),
  syncSteps: [flushStep, learnerMapStep],
  start(rt) {
    // After every recorded event: a queue that grew is flushed. Looked at once
    // the next frame is painted, so that recording an answer never waits for
    // the queue's core calls.
    let seen = queueLength(rt);
    let cancelCheck: (() => void) | null = null;
    const check = () => {
      cancelCheck = null;
      if (!rt.state().vault.loaded) return;
      const length = queueLength(rt);
      const grew = length > seen;
      seen = length;
      if (grew) void flusherOf(rt)();
    };
    const stop = watch(
      rt.store,
      (s) => s.vault,
      (vault) => {
        if (vault.loaded && !cancelCheck) cancelCheck = afterNextPaint(check);
      },
    );
    return () => {
      stop();
      cancelCheck?.();
    };
  },
  async onOnline(rt) {
    if (queueLength(rt) > 0) await flusherOf(rt)();
  },
  async beforeAdoptSession(rt, session) {
    const target = await handOverGuestEvidence(rt, session);
    if (target) handedOver.set(rt, target);
  },
  afterAccountSwitch(rt, { accountKey, guestDocumentText }) {
    // The guest's document without its queue, once its events were handed over.
    if (guestDocumentText === null || handedOver.get(rt) !== accountKey) return;
    void saveLearnerVault(rt.state().edition.editionId, 'guest', guestDocumentText);
  },
  afterVaultLoad(rt, accountKey) {
    const applied = rt.core.call('studioApplyGuestMigration');
    if (!applied.ok || !applied.value.applied) return;
    handedOver.delete(rt);
    rt.commitVault();
    if (accessTokenOf(rt.state().session) && accountKey === vaultAccountKey(rt.state().session)) void flusherOf(rt)();
  },
});
