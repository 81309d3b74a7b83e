// The account journeys against the reference backend over real HTTPS: the
// studio's own operations, session store and vault, with codes read from the
// backend's outbox. Skipped only when the backend is not built and the run
// does not require it (a bare `npx vitest`).
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { HostRequestOptions } from '../../bridge/hostRequest';
import { createHarness, settled, type Harness } from '../../shell/testing/studioHarness';
import type { ApiTransport } from '../apiRequest';
import type { AuthSession } from '../session';
import { referenceBackendBinary, startReferenceBackend, type ReferenceBackend } from '../testing/referenceBackend';
import { ACCOUNT_PATHS } from './accountApi';

const { binary, required } = referenceBackendBinary();
const PASSWORD = 'a calm practice 42';

let backend: ReferenceBackend;
const open: Harness[] = [];
let serial = 0;
const newEmail = () => `learner${++serial}.${process.pid}@example.com`;

/** Every path the studio sent, in order. */
function recording(inner: ApiTransport): ApiTransport & { paths: string[] } {
  const paths: string[] = [];
  const note = (url: string, options: HostRequestOptions) => paths.push(`${options.method ?? 'GET'} ${new URL(url).pathname}`);
  return {
    paths,
    request: (url, options) => (note(url, options), inner.request(url, options)),
    stream: (url, options, onChunk) => (note(url, options), inner.stream(url, options, onChunk)),
  };
}

async function studio(options: { session?: AuthSession; now?: number; transport?: ApiTransport } = {}): Promise<Harness> {
  const h = await createHarness({ backend: options.transport ?? backend.transport, session: options.session ?? null });
  open.push(h);
  if (options.now !== undefined) h.clock.now = options.now;
  h.start();
  await settled(h);
  return h;
}

/** Quits a studio before the next one starts (they share the one host global). */
function quit(h: Harness): void {
  open.splice(open.indexOf(h), 1);
  h.stop();
}

const session = (h: Harness) => h.rt.state().session;
const storedSession = (h: Harness): AuthSession | null => {
  const text = h.stores.sessions.get(h.edition.editionId);
  return text ? (JSON.parse(text) as AuthSession) : null;
};

/** A code of the same length that is not the one sent. */
const wrongCode = (code: string) => code.replace(/\d/g, (d) => String((Number(d) + 1) % 10));

/** Registers a new account through the studio; answers its e-mail. */
async function register(h: Harness, email = newEmail()): Promise<string> {
  const started = await h.rt.ops.beginRegistration(email, PASSWORD);
  if (!started.ok) throw new Error(started.error);
  const verified = await h.rt.ops.verifyRegistration(started.challenge.challengeId, await backend.latestCode(email), email);
  if (!verified.ok) throw new Error(verified.error);
  await settled(h);
  return email;
}

/** Status of an authenticated call made directly, outside the studio. */
async function statusWith(h: Harness, token: string): Promise<number> {
  const sent = await backend.transport.request(`${h.rt.apiBaseUrl}${ACCOUNT_PATHS.sessions}`, {
    headers: { Authorization: `Bearer ${token}`, Accept: 'application/json' },
  });
  return sent.ok ? sent.value.status : 0;
}

describe.skipIf(!binary && !required)('account journeys against the reference backend', () => {
  beforeAll(async () => {
    if (!binary) throw new Error('The reference backend is not built (build/native/devserver/studio-devserver).');
    backend = await startReferenceBackend(binary);
  }, 60_000);
  afterAll(async () => {
    await backend?.stop();
  });
  afterEach(async () => {
    for (const h of open.splice(0)) h.stop();
    await backend?.control('POST', '/test-control/clock', { offsetMs: 0 });
  });

  it('registers with the code from the outbox: signed in, stored, on the account vault', async () => {
    const h = await studio();
    const email = newEmail();
    const started = await h.rt.ops.beginRegistration(email, PASSWORD);
    expect(started).toMatchObject({ ok: true, challenge: { maskedTarget: expect.stringContaining('***@example.com') } });
    if (!started.ok) return;
    const code = await backend.latestCode(email);

    expect(await h.rt.ops.verifyRegistration(started.challenge.challengeId, wrongCode(code), email)).toEqual({
      ok: false,
      error: '验证码不正确，请重新核对。',
    });
    expect(session(h)).toBeNull();

    expect(await h.rt.ops.verifyRegistration(started.challenge.challengeId, ` ${code} `, email)).toEqual({ ok: true });
    await settled(h);
    const signedIn = session(h)!;
    expect(signedIn.email).toBe(email);
    expect(h.rt.state().vault.accountKey).toBe(`user_${signedIn.id}`);
    expect(h.rt.state().activeTab).toBe('discover');
    await vi.waitFor(() => expect(storedSession(h)?.accessToken).toBe(signedIn.accessToken));

    const devices = await h.rt.ops.loadAccountSessions();
    expect(devices).toMatchObject({ ok: true, sessions: [{ current: true, deviceName: expect.stringMatching(/\S/) }] });
    // The sync ran on the new token against the live backend.
    await vi.waitFor(() => expect(h.rt.state().cloudSyncStatus).toBe('synced'));
  });

  it('signs in by password after a refused one, and signs out here and on the backend', async () => {
    const h = await studio();
    const email = await register(h);
    h.rt.ops.signOut();

    const refused = await h.rt.ops.signInWithEmail(email, 'not the password 1');
    expect(refused.ok).toBe(false);
    expect(refused.ok ? '' : refused.error).toMatch(/\S/);
    expect(session(h)).toBeNull();

    expect(await h.rt.ops.signInWithEmail(`  ${email.toUpperCase()} `, PASSWORD)).toEqual({ ok: true });
    await settled(h);
    const token = session(h)!.accessToken!;
    expect(await statusWith(h, token)).toBe(200);

    expect(h.rt.ops.signOut()).toEqual({ ok: true });
    expect(session(h)).toBeNull();
    await settled(h);
    expect(h.rt.state().vault.accountKey).toBe('guest');
    await vi.waitFor(() => expect(h.stores.sessions.has(h.edition.editionId)).toBe(false));
    // The backend was told: the old token no longer works.
    await vi.waitFor(async () => expect(await statusWith(h, token)).toBe(401));
  });

  it('restores the stored session at the next start; one within 300 s of expiry is refreshed first', async () => {
    const first = await studio();
    await register(first);
    await vi.waitFor(() => expect(storedSession(first)?.accessToken).toBe(session(first)?.accessToken));
    const stored = storedSession(first)!;
    quit(first);

    const plain = await studio({ session: stored });
    expect(session(plain)).toMatchObject({ id: stored.id, accessToken: stored.accessToken });
    expect(plain.rt.state().profileSection).toBe('works');
    quit(plain);

    const nearExpiry = Date.parse(stored.accessTokenExpiresAt!) - 120_000;
    const refreshed = await studio({ session: stored, now: nearExpiry });
    const renewed = session(refreshed)!;
    expect(renewed.id).toBe(stored.id);
    expect(renewed.accessToken).not.toBe(stored.accessToken);
    await vi.waitFor(() => expect(storedSession(refreshed)?.accessToken).toBe(renewed.accessToken));
    expect(await refreshed.rt.ops.loadAccountSessions()).toMatchObject({ ok: true });
    quit(refreshed);

    // The old refresh token was rotated away: the backend refuses it (401),
    // so a start with the old stored session begins signed out.
    const stale = await studio({ session: stored, now: nearExpiry });
    expect(session(stale)).toBeNull();
  });

  it('an access token that expires mid-session is replaced once for concurrent requests', async () => {
    const transport = recording(backend.transport);
    const h = await studio({ transport });
    await register(h);
    const before = session(h)!.accessToken;
    // Two hours later on the backend's clock the access token has expired.
    await backend.control('POST', '/test-control/clock', { advanceMs: 2 * 3_600_000 });
    transport.paths.length = 0;

    const answers = await Promise.all([h.rt.ops.loadAccountSessions(), h.rt.ops.loadAccountSessions()]);
    expect(answers).toMatchObject([{ ok: true }, { ok: true }]);
    expect(transport.paths.filter((p) => p.endsWith(ACCOUNT_PATHS.refresh))).toHaveLength(1);
    expect(session(h)!.accessToken).not.toBe(before);
    await vi.waitFor(() => expect(storedSession(h)?.accessToken).toBe(session(h)!.accessToken));
  });

  it.each([['a code sent to its e-mail'], ['its password']])(
    'closes the account with %s: signed out, its vault gone, its sign-in refused',
    async (how) => {
      const h = await studio();
      const email = await register(h);
      const accountKey = h.rt.state().vault.accountKey;
      h.rt.ops.togglePrivacyBlur();
      await h.rt.ops.flushVaultSave();
      expect(h.stores.vaults.has(accountKey)).toBe(true);

      let credentials: { password?: string; challengeId?: string; code?: string } = { password: PASSWORD };
      if (how.includes('code')) {
        const challenge = await h.rt.ops.requestCloseAccountChallenge();
        if (!challenge.ok) throw new Error(challenge.error);
        const [message] = await backend.outbox(email);
        expect(message.purpose).not.toBe('register');
        credentials = { challengeId: challenge.challenge.challengeId, code: message.code };
      } else {
        expect(await h.rt.ops.deleteAccountPermanently({ password: 'not the password 1' })).toMatchObject({ ok: false });
        expect(session(h)).not.toBeNull();
      }

      expect(await h.rt.ops.deleteAccountPermanently(credentials)).toEqual({ ok: true });
      expect(session(h)).toBeNull();
      expect(h.stores.vaults.has(accountKey)).toBe(false);
      await vi.waitFor(() => expect(h.stores.sessions.has(h.edition.editionId)).toBe(false));
      expect(await h.rt.ops.signInWithEmail(email, PASSWORD)).toMatchObject({ ok: false });
    },
  );
});
