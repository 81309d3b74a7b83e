// The app root's token provider and the single-flight replacement of a
// refused access token: requests that fail with 401 on the same token share
// one refresh; a request refused with an older token uses the newer one.

/** What `refreshAccessToken` may answer; normalised by `normalizeRefreshAnswer`. */
export type RefreshAnswer = string | null | undefined | { accessToken?: unknown; authInvalid?: unknown };

export interface TokenProvider {
  currentAccessToken(): string | null | undefined;
  /** Given the refused token; a new token, or nothing (with `authInvalid` when the session is dead). */
  refreshAccessToken(refusedToken: string): Promise<RefreshAnswer>;
  /** Signs the learner out locally. */
  invalidateSession(): void;
}

interface Refreshed {
  token: string | null;
  authInvalid: boolean;
}

let provider: TokenProvider | null = null;
let inFlight = new Map<string, Promise<Refreshed>>();

/** Installs the provider (or removes it); forgets any refresh in flight. */
export function registerTokenProvider(next: TokenProvider | null | undefined): void {
  provider = next ?? null;
  inFlight = new Map();
}

export function normalizeRefreshAnswer(answer: RefreshAnswer): Refreshed {
  if (typeof answer === 'string') {
    const token = answer.trim();
    return token ? { token, authInvalid: false } : { token: null, authInvalid: true };
  }
  if (answer === null || answer === undefined) return { token: null, authInvalid: true };
  const token = typeof answer.accessToken === 'string' ? answer.accessToken.trim() : '';
  if (token) return { token, authInvalid: false };
  return { token: null, authInvalid: answer.authInvalid === true };
}

function refreshOnce(current: TokenProvider, refused: string): Promise<Refreshed> {
  const running = inFlight.get(refused);
  if (running) return running;
  const flights = inFlight;
  const started = (async () => {
    try {
      return normalizeRefreshAnswer(await current.refreshAccessToken(refused));
    } catch {
      return { token: null, authInvalid: false };
    }
  })();
  flights.set(refused, started);
  void started.finally(() => {
    if (flights.get(refused) === started) flights.delete(refused);
  });
  return started;
}

/** A token to repeat a request refused with `refused`, or null (no retry). */
export async function replacementToken(refused: string): Promise<string | null> {
  const current = provider;
  if (!current) return null;
  const now = current.currentAccessToken();
  if (!now) return null;
  if (now !== refused) return now;
  const { token, authInvalid } = await refreshOnce(current, refused);
  if (token) return token;
  const after = current.currentAccessToken();
  if (after && after !== refused) return after;
  if (authInvalid) current.invalidateSession();
  return null;
}
