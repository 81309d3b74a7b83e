// Studios for journeys against the reference backend: each one the real
// core and features with its own host stores, sending every request to the
// backend over HTTPS; accounts made directly on the backend.
import { randomUUID } from 'node:crypto';
import { expect, vi } from 'vitest';
import type { AuthSession } from '../../client/session';
import type { ReferenceBackend } from '../../client/testing/referenceBackend';
import { createHarness, settled, type Harness } from '../../shell/testing/studioHarness';

export const PASSWORD = 'a calm practice 42';

export function backendStudios(backend: () => ReferenceBackend) {
  const open: Harness[] = [];
  let serial = 0;

  return {
    /** A started studio (a device) with empty stores, signed out unless a session is given. */
    async studio(options: { session?: AuthSession | null; now?: number } = {}): Promise<Harness> {
      // Real devices make random ids; the backend keeps each id once per account.
      const h = await createHarness({ backend: backend().transport, session: options.session ?? null, newId: () => randomUUID() });
      open.push(h);
      h.clock.now = options.now ?? Date.now();
      h.start();
      await settled(h);
      return h;
    },

    /** Closes one device (its stores go with it). */
    close(h: Harness): void {
      h.stop();
      open.splice(open.indexOf(h), 1);
    },

    closeAll(): void {
      for (const h of open.splice(0)) h.stop();
    },

    /** A new account on the backend, signed in nowhere; answers its e-mail. */
    async newAccount(h: Harness): Promise<string> {
      const email = `learner${++serial}.${process.pid}@example.com`;
      const post = async (path: string, body: unknown, status: number) => {
        const sent = await backend().transport.request(`${h.rt.apiBaseUrl}/api/mobile/v1${path}`, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify(body),
        });
        if (!sent.ok || sent.value.status !== status) throw new Error(`${path}: ${JSON.stringify(sent)}`);
        return JSON.parse(sent.value.body) as Record<string, unknown>;
      };
      const { challengeId } = await post('/account/register', { email, password: PASSWORD }, 200);
      await post('/account/register/verify', { challengeId, code: await backend().latestCode(email) }, 201);
      return email;
    },
  };
}

/** Signs in through the studio and waits for the account's document and first sync. */
export async function signIn(h: Harness, email: string): Promise<void> {
  expect(await h.rt.ops.signInWithEmail(email, PASSWORD)).toEqual({ ok: true });
  await synced(h);
}

/** Waits until the session's document is loaded and its cloud sync ended. */
export async function synced(h: Harness): Promise<void> {
  await settled(h);
  await vi.waitFor(() => expect(h.rt.state().cloudSyncStatus).toBe('synced'), { timeout: 15_000 });
}

/** A GET of the backend's API as an account or a guest, outside the studio. */
export async function backendGet<T>(backend: ReferenceBackend, h: Harness, path: string, who: { token: string } | { guest: string }): Promise<T> {
  const headers: Record<string, string> =
    'token' in who ? { Authorization: `Bearer ${who.token}` } : { 'X-Anonymous-Session-Id': who.guest };
  const sent = await backend.transport.request(`${h.rt.apiBaseUrl}${path}`, { headers });
  if (!sent.ok || sent.value.status !== 200) throw new Error(`GET ${path}: ${JSON.stringify(sent)}`);
  return JSON.parse(sent.value.body) as T;
}
