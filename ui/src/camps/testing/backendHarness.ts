// Camp journeys on the reference backend: a signed-in studio for a fresh
// account registered through the server's outbox, and calls to the server as
// that account (for what another device would do, or to read what it kept).
import { expect, vi } from 'vitest';
import type { ReferenceBackend } from '../../client/testing/referenceBackend';
import { createHarness, settled, type Harness } from '../../shell/testing/studioHarness';

export interface Answer {
  status: number;
  json: Record<string, unknown>;
}

/** A JSON request to the server, with the account's token when given. */
export async function call(backend: ReferenceBackend, method: string, path: string, body?: unknown, token?: string): Promise<Answer> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  const sent = await backend.transport.request(`https://localhost${path}`, {
    method,
    headers,
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!sent.ok) throw new Error(`${method} ${path}: ${sent.error}`);
  return { status: sent.value.status, json: sent.value.body ? (JSON.parse(sent.value.body) as Record<string, unknown>) : {} };
}

let accounts = 0;

export interface SignedInStudio {
  h: Harness;
  userId: string;
  token: string;
}

export async function signedInStudio(backend: ReferenceBackend, name: string): Promise<SignedInStudio> {
  const email = `${name}-${++accounts}.${process.pid}@example.com`;
  const deviceName = '语帆 Linux';
  const started = await call(backend, 'POST', '/api/mobile/v1/account/register', { email, password: 'a calm practice 42', deviceName });
  const verified = await call(backend, 'POST', '/api/mobile/v1/account/register/verify', {
    challengeId: started.json.challengeId,
    code: await backend.latestCode(email),
    deviceName,
  });
  if (verified.status !== 201) throw new Error(`registration failed: ${JSON.stringify(verified.json)}`);
  const answer = verified.json;
  const user = answer.user as { userId: string; displayName?: string };
  const token = String(answer.accessToken);
  const h = await createHarness({
    backend: backend.transport,
    session: {
      id: user.userId,
      email,
      displayName: user.displayName ?? 'Learner',
      accessToken: token,
      refreshToken: answer.refreshToken,
      accessTokenExpiresAt: answer.accessTokenExpiresAt,
    },
  });
  h.clock.now = Date.now();
  h.start();
  await settled(h);
  await vi.waitFor(() => expect(h.rt.state().cloudSyncStatus).not.toBe('syncing'));
  return { h, userId: user.userId, token };
}
