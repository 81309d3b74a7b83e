// The session's life around the account operations: restore at start (with a
// refresh when the token expires within 300 s), persistence of every later
// change through the host, the token provider of the request helper, local
// sign-out and the hand-over at sign-in.
import { loadAuthSession, saveAuthSession } from '../../bridge/sessionStore';
import { buildAuthSession, refreshFailureSignsOut, sessionRestorePlan } from '../../core/clientRules';
import type { StudioFeature, StudioRuntime } from '../../shell/store/feature';
import { watch } from '../../shell/store/studioStore';
import { valueOr } from '../../result';
import type { ApiResult } from '../apiTypes';
import { accessTokenOf, type AuthSession } from '../session';
import { registerTokenProvider, type RefreshAnswer } from '../tokenProvider';
import { ACCOUNT_PATHS } from './accountApi';

const userAgent = () => (typeof navigator === 'undefined' ? '' : navigator.userAgent);

/** True when a failed refresh means the session is dead (401, 403). */
const signsOut = (rt: StudioRuntime, status: number) => valueOr(refreshFailureSignsOut(rt.core, status), status === 401 || status === 403);

/** The session of a session answer; a failure result when it has no access token. */
export function sessionFromAnswer(
  rt: StudioRuntime,
  result: ApiResult,
  typedIdentifier: string,
): { ok: true; session: AuthSession } | { ok: false; status: number; errorMessage: string } {
  if (!result.ok) return { ok: false, status: result.status, errorMessage: result.errorMessage };
  const built = buildAuthSession(rt.core, result.data, typedIdentifier, rt.state().edition.editionId, userAgent());
  if (!built.ok) return { ok: false, status: result.status, errorMessage: built.error };
  const answer = built.value;
  return answer.ok
    ? { ok: true, session: answer.session as unknown as AuthSession }
    : { ok: false, status: result.status, errorMessage: answer.errorMessage };
}

/** Calls the refresh endpoint for a session; the new session, or the failure's status. */
export async function refreshSession(
  rt: StudioRuntime,
  session: AuthSession,
): Promise<{ ok: true; session: AuthSession } | { ok: false; status: number }> {
  const result = await rt.api(ACCOUNT_PATHS.refresh, { method: 'POST', body: { refreshToken: session.refreshToken } });
  const built = sessionFromAnswer(rt, result, session.email);
  return built.ok ? built : { ok: false, status: built.status };
}

/** No session, sync idle, per-account caches dropped, no open camp, the vault's account section. */
export function signOutLocally(rt: StudioRuntime, features: () => readonly StudioFeature[]): void {
  rt.set({ session: null, cloudSyncStatus: 'idle', activeCampId: null, profileSection: 'account', activeTab: 'vault' });
  for (const feature of features()) {
    try {
      if (feature.onSignOut) feature.onSignOut(rt);
      else if (feature.initialState) rt.setSlice(feature.key as never, feature.initialState() as never);
    } catch (error) {
      console.error(`[studio] ${feature.key} on sign-out:`, error instanceof Error ? error.message : String(error));
    }
  }
}

/** After a successful sign-in: the guest hand-over, then the new session with "discover" open. */
export async function adoptSession(rt: StudioRuntime, features: () => readonly StudioFeature[], session: AuthSession) {
  for (const feature of features()) {
    try {
      await feature.beforeAdoptSession?.(rt, session);
    } catch (error) {
      console.error(`[studio] ${feature.key} at sign-in:`, error instanceof Error ? error.message : String(error));
    }
  }
  rt.set({ session, activeTab: 'discover', activeCampId: null });
}

/**
 * Reads the stored session (or takes the read made ahead at launch); refreshes
 * it first when its token expires within 300 s.
 */
export async function restoreSession(rt: StudioRuntime): Promise<{ session: AuthSession | null; refreshed: boolean }> {
  const editionId = rt.state().edition.editionId;
  const text = await (rt.storedSession ?? loadAuthSession(editionId)).catch(() => null);
  const planned = sessionRestorePlan(rt.core, text, rt.now());
  // A plan the core could not make starts signed out, like an unreadable session.
  if (!planned.ok || planned.value.action === 'signedOut') return { session: null, refreshed: false };
  const plan = planned.value;
  const stored = plan.session as unknown as AuthSession;
  if (plan.action === 'use') return { session: stored, refreshed: false };
  const refreshed = await refreshSession(rt, stored);
  if (refreshed.ok) return { session: refreshed.session, refreshed: true };
  // A dead session starts signed out; a busy or unreachable backend keeps it.
  return signsOut(rt, refreshed.status) ? { session: null, refreshed: false } : { session: stored, refreshed: false };
}

/** The session as the host stores it: JSON for a real session, null for none or the guest preview. */
const storedForm = (session: AuthSession | null) =>
  session && !session.isOfflineLocalPreview ? JSON.stringify(session) : null;

export function startSessionLifecycle(rt: StudioRuntime, features: () => readonly StudioFeature[]): () => void {
  let live = true;
  let saves: Promise<void> = Promise.resolve();
  const editionId = rt.state().edition.editionId;
  const persist = (session: AuthSession | null) => {
    const payload = storedForm(session);
    saves = saves.then(() => saveAuthSession(editionId, payload));
  };
  let stopPersisting = () => {};

  registerTokenProvider({
    currentAccessToken: () => accessTokenOf(rt.state().session),
    async refreshAccessToken(refused): Promise<RefreshAnswer> {
      const session = rt.state().session;
      const current = accessTokenOf(session);
      if (!session || !current) return { authInvalid: false };
      if (current !== refused) return current;
      if (!session.refreshToken) return { authInvalid: true };
      const refreshed = await refreshSession(rt, session);
      if (!refreshed.ok) return { authInvalid: signsOut(rt, refreshed.status) };
      // Only replace the session the refresh was made for.
      if (live && rt.state().session?.id === session.id && accessTokenOf(rt.state().session) === refused) {
        rt.set({ session: refreshed.session });
      }
      return refreshed.session.accessToken;
    },
    invalidateSession: () => signOutLocally(rt, features),
  });

  void restoreSession(rt).then(({ session, refreshed }) => {
    if (!live) return;
    rt.set(session ? { session, profileSection: 'works', sessionRestoring: false } : { sessionRestoring: false });
    // A refreshed session replaces the stored one at once: its old refresh token may no longer work.
    if (refreshed) persist(session);
    stopPersisting = watch(rt.store, (s) => s.session, (next, previous) => {
      if (storedForm(next) !== storedForm(previous)) persist(next);
    });
  });

  return () => {
    live = false;
    stopPersisting();
    registerTokenProvider(null);
  };
}
