// A signed-in studio on the reference backend: a fresh account registered
// through the server's outbox, the app root started with its session and
// every backend call going over HTTPS to the server.
import { vi, expect } from 'vitest';
import { configureApiClient } from '../../client/apiRequest';
import { createHarness, settled, type Harness } from '../../shell/testing/studioHarness';
import type { DevBackend } from '../../testing/devBackend';

let accounts = 0;

export interface BackendHarness {
  h: Harness;
  userId: string;
  token: string;
}

export async function signedInStudio(backend: DevBackend, name: string): Promise<BackendHarness> {
  const email = `${name}-${++accounts}-${Date.now()}@example.com`;
  const answer = await backend.registerAccount(email);
  const user = answer.user as { userId: string; displayName?: string };
  const token = String(answer.accessToken);
  const h = await createHarness({
    session: {
      id: user.userId,
      email,
      displayName: user.displayName ?? 'Learner',
      accessToken: token,
      refreshToken: answer.refreshToken,
      accessTokenExpiresAt: answer.accessTokenExpiresAt,
    },
  });
  configureApiClient(h.core, backend.transport);
  h.clock.now = Date.now();
  h.start();
  await settled(h);
  await vi.waitFor(() => expect(h.rt.state().cloudSyncStatus).not.toBe('syncing'));
  return { h, userId: user.userId, token };
}
