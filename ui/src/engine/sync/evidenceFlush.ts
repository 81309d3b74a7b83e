// Sending queued evidence to the backend. The core plans the batches (per
// track, oldest first, at most 500 events each) and writes their bodies; this
// module sends them one after another and reports each answer back, so an
// event leaves the queue only after the backend stored it, and events queued
// meanwhile stay. A failed batch keeps its events for the next flush.
import type { ApiRequestOptions, ApiResult } from '../../client/apiTypes';
import type { BatchAnswer, KernelPatch } from '../../core/evidenceSync';
import type { EvidenceEvent } from '../../core/learner';
import { selectActiveTrackId, selectLocale, viewOf } from '../../shell/store/selectors';
import type { ApiAuth, StudioRuntime } from '../../shell/store/feature';

export const EVIDENCE_PATHS = {
  batch: '/api/v2/evidence/batch',
  mergeGuest: '/api/v2/evidence/merge-guest',
  tracks: (brand: string, locale: string) =>
    `/api/v2/tracks?brand=${encodeURIComponent(brand)}&locale=${encodeURIComponent(locale)}`,
  map: (trackId: string, locale: string) =>
    `/api/v2/tracks/${encodeURIComponent(trackId)}/map?locale=${encodeURIComponent(locale)}`,
};

/**
 * Who a flush sends as: the request helper's own choice (`auth`: the token,
 * else the anonymous id), or explicit credentials during the sign-in
 * hand-over, when the new session is not current yet.
 */
export type EvidenceCredentials = { auth: ApiAuth } | { token: string } | { anonymousSessionId: string };

export interface FlushOutcome {
  /** Every batch was stored. */
  ok: boolean;
  /** At least one batch was stored (the sync time is stamped then). */
  anySucceeded: boolean;
}

const requestOptions = (credentials: EvidenceCredentials): ApiRequestOptions & { auth?: ApiAuth } =>
  'auth' in credentials ? { auth: credentials.auth } : { auth: 'none', ...credentials };

function postBatch(rt: StudioRuntime, body: unknown, credentials: EvidenceCredentials): Promise<ApiResult<BatchAnswer>> {
  return rt.api<BatchAnswer>(EVIDENCE_PATHS.batch, { method: 'POST', body, ...requestOptions(credentials) });
}

const answerOf = (data: unknown): BatchAnswer => (data !== null && typeof data === 'object' ? (data as BatchAnswer) : {});

/** Flushes the queue of the document in memory; nothing while a document loads. */
export async function flushStudioQueue(
  rt: StudioRuntime,
  options: { kernelPatch?: KernelPatch; credentials?: EvidenceCredentials } = {},
): Promise<FlushOutcome> {
  const { kernelPatch, credentials = { auth: 'learner' } } = options;
  const accountKey = rt.state().vault.accountKey;
  const planned = rt.core.call('studioEvidenceFlushPlan', { withKernelPatch: kernelPatch !== undefined });
  if (!planned.ok) return { ok: false, anySucceeded: false };
  const locale = selectLocale(viewOf(rt));
  let ok = true;
  let anySucceeded = false;
  for (const batch of planned.value.batches) {
    // A sign-in or sign-out meanwhile: the rest belongs to another document.
    if (rt.state().vault.accountKey !== accountKey) return { ok: false, anySucceeded };
    const body = rt.core.call('studioEvidenceBatchBody', { batch, kernelPatch, locale, sendTime: rt.now() });
    if (!body.ok) {
      ok = false;
      continue;
    }
    const answer = await postBatch(rt, body.value, credentials);
    if (!answer.ok || rt.state().vault.accountKey !== accountKey) {
      ok = false;
      continue;
    }
    const done = rt.core.call('studioEvidenceBatchDone', { batch, response: answerOf(answer.data), now: rt.now() });
    if (done.ok && done.value.ok) {
      anySucceeded = true;
      rt.commitVault();
    } else {
      ok = false;
    }
  }
  if (anySucceeded) rt.set({ lastSyncedAt: new Date(rt.now()).toISOString() });
  return { ok, anySucceeded };
}

/**
 * Flushes a list of events that is not the document's queue (the guest's
 * copy at sign-in); answers the events still owed: those whose batch failed.
 */
export async function flushEventList(
  rt: StudioRuntime,
  events: EvidenceEvent[],
  credentials: EvidenceCredentials,
): Promise<EvidenceEvent[]> {
  if (events.length === 0) return [];
  const activeTrackId = selectActiveTrackId(viewOf(rt));
  const planned = rt.core.call('evidenceFlushPlan', { events, activeTrackId });
  if (!planned.ok) return events;
  const locale = selectLocale(viewOf(rt));
  let kept = events;
  for (const batch of planned.value.batches) {
    const body = rt.core.call('evidenceBatchBody', { events, batch, locale, sendTime: rt.now() });
    if (!body.ok) continue;
    const answer = await postBatch(rt, body.value, credentials);
    if (!answer.ok) continue;
    const left = rt.core.call('evidenceQueueAfterBatch', {
      events: kept,
      sentOperationIds: batch.operationIds,
      response: answerOf(answer.data),
    });
    if (left.ok) kept = left.value;
  }
  return kept;
}

/**
 * Runs flushes one at a time: a flush asked for while one runs is answered by
 * one more run after it (with the newest kernel patch), so a burst of answers
 * sends each event once instead of once per answer.
 */
export function coalescedFlusher(run: (kernelPatch?: KernelPatch) => Promise<FlushOutcome>) {
  let running: Promise<FlushOutcome> | null = null;
  let again = false;
  let patch: KernelPatch | undefined;
  return (kernelPatch?: KernelPatch): Promise<FlushOutcome> => {
    if (kernelPatch !== undefined) patch = kernelPatch;
    if (running) {
      again = true;
      return running;
    }
    const loop = async (): Promise<FlushOutcome> => {
      let outcome: FlushOutcome;
      do {
        again = false;
        const sending = patch;
        patch = undefined;
        outcome = await run(sending);
      } while (again);
      return outcome;
    };
    running = loop().finally(() => {
      running = null;
    });
    return running;
  };
}

