// Handing a guest's evidence over to the account at sign-in, exactly once.
//
// Before the new session becomes current: the guest's queued events are sent
// under the guest id, the backend is asked to move the guest's stored
// evidence to the account, and whatever it could not take is sent under the
// account's token. What is still owed after that, together with the guest's
// explore log, track states and roles, is kept by the core as the pending
// migration and merged into the account's document once it has loaded. The
// guest's own document is then saved without its queue, so the same events
// are never handed over twice.
import { anonymousSessionIdFor } from '../../client/anonymousSession';
import { accessTokenOf, type AuthSession } from '../../client/session';
import type { EvidenceEvent } from '../../core/learner';
import type { StudioRuntime } from '../../shell/store/feature';
import { EVIDENCE_PATHS, flushEventList } from './evidenceFlush';

/** merge-guest waits at most this long; a late answer counts as a failure. */
export const MERGE_GUEST_TIMEOUT_MS = 3500;

export const accountKeyOf = (session: AuthSession) => `user_${session.id}`;

/**
 * Runs the hand-over for a sign-in; answers the account key the guest's
 * document was handed to, or null when there was no guest to hand over.
 */
export async function handOverGuestEvidence(rt: StudioRuntime, session: AuthSession): Promise<string | null> {
  // A previous session with a token was an account, not a guest.
  if (accessTokenOf(rt.state().session) !== undefined) return null;
  const begun = rt.core.call('studioBeginGuestHandover');
  if (!begun.ok || !begun.value.isGuest) return null;
  const guestEvents = begun.value.events;

  let kept: EvidenceEvent[] = guestEvents;
  const token = session.accessToken?.trim();
  const guestId = anonymousSessionIdFor(rt.state().edition.editionId);
  if (token && guestId) {
    kept = await flushEventList(rt, guestEvents, { anonymousSessionId: guestId });
    const merged = await rt.api(EVIDENCE_PATHS.mergeGuest, {
      method: 'POST',
      body: { guestSessionId: guestId },
      token,
      anonymousSessionId: guestId,
      timeoutMs: MERGE_GUEST_TIMEOUT_MS,
      auth: 'none',
    });
    const owed = rt.core.call('guestEventsForAccount', { guestEvents, keptEvents: kept, mergeSucceeded: merged.ok });
    kept = await flushEventList(rt, owed.ok ? owed.value : guestEvents, { token });
  }
  const accountKey = accountKeyOf(session);
  rt.core.call('studioRecordGuestMigration', { targetAccountKey: accountKey, keptEvents: kept });
  return accountKey;
}
