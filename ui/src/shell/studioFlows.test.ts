// The app root's flows with the real core and a fake host and backend:
// session restore, sign-in hand-over, sign-out, close account, the vault's
// load and 350 ms save, and the cloud sync.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { json } from '../client/testing/fakeTransport';
import { createHarness, sessionAnswer, settled, T0, type Harness } from './testing/studioHarness';

let h: Harness;
afterEach(() => {
  vi.useRealTimers();
  h?.stop();
});

const iso = (ms: number) => new Date(ms).toISOString();
const stored = (expiresInMs: number | null, extra: object = {}) => ({
  id: 'u1',
  email: 'u1@example.com',
  displayName: 'U1',
  avatarPreset: 'pine',
  accessToken: 'old-access',
  refreshToken: 'old-refresh',
  ...(expiresInMs === null ? {} : { accessTokenExpiresAt: iso(T0 + expiresInMs) }),
  ...extra,
});
const REFRESH = 'POST /api/mobile/v1/account/session/refresh';

describe('session restore at start', () => {
  it('refreshes a token expiring within 300 s before the first screen, and stores the new session', async () => {
    h = await createHarness({ session: stored(299_000) });
    h.transport.route(REFRESH, json(200, sessionAnswer('u1', 'fresh-access')));
    h.start();
    await settled(h);
    expect(h.transport.to('/api/mobile/v1/account/session/refresh')[0].json).toEqual({ refreshToken: 'old-refresh' });
    expect(h.rt.state().session?.accessToken).toBe('fresh-access');
    expect(h.rt.state().vault.accountKey).toBe('user_u1');
    await vi.waitFor(() => expect(JSON.parse(h.stores.sessions.get('wexo-cn')!).accessToken).toBe('fresh-access'));
  });

  it('uses a token expiring in 300 s as it is', async () => {
    h = await createHarness({ session: stored(300_000) });
    h.start();
    await settled(h);
    expect(h.transport.to('/api/mobile/v1/account/session/refresh')).toHaveLength(0);
    expect(h.rt.state().session?.accessToken).toBe('old-access');
    expect(h.rt.state().profileSection).toBe('works');
  });

  it.each([
    [401, null],
    [403, null],
    [500, 'old-access'],
  ])('a refresh at start answered %i leaves the session %s', async (status, token) => {
    h = await createHarness({ session: stored(-1_000) });
    h.transport.route(REFRESH, json(status, { error: 'SESSION_EXPIRED' }));
    h.start();
    await settled(h);
    expect(h.rt.state().session?.accessToken ?? null).toBe(token);
    // A failed restore never deletes the stored session.
    expect(h.stores.sessions.has('wexo-cn')).toBe(true);
  });

  it.each([
    ['a session', () => Promise.resolve(JSON.stringify(stored(3_600_000))), 'u1'],
    ['nothing', () => Promise.resolve(null), null],
    ['a failed read', () => Promise.reject(new Error('keychain locked')), null],
  ])('takes the read made ahead at launch (%s) instead of reading the store again', async (_, read, id) => {
    // The store itself holds another session: only the early read counts.
    h = await createHarness({ session: stored(3_600_000, { id: 'other' }), storedSession: read() });
    h.start();
    await settled(h);
    expect(h.rt.state().session?.id ?? null).toBe(id);
  });

  it('a refresh without network keeps the stored session', async () => {
    h = await createHarness({ session: stored(-1_000) });
    h.transport.route(REFRESH, () => {
      throw new Error('offline');
    });
    h.start();
    await settled(h);
    expect(h.rt.state().session?.id).toBe('u1');
  });

  it('an unreadable stored session starts signed out and is left alone', async () => {
    h = await createHarness();
    h.stores.sessions.set('wexo-cn', '{not json');
    h.start();
    await settled(h);
    expect(h.rt.state().session).toBeNull();
    expect(h.stores.sessions.get('wexo-cn')).toBe('{not json');
  });
});

describe('signing in and out', () => {
  it('hands over at sign-in: the session is stored, the account vault loads, discover opens', async () => {
    h = await createHarness();
    h.start();
    await settled(h);
    h.rt.set({ activeTab: 'vault' });
    h.transport.route('POST /api/mobile/v1/account/login', json(200, sessionAnswer('u7', 'access-7')));
    expect(await h.rt.ops.signInWithEmail('  U7@Example.com ', 'correct horse')).toEqual({ ok: true });
    const login = h.transport.to('/api/mobile/v1/account/login')[0].json as Record<string, unknown>;
    expect(login).toEqual({ identifier: { kind: 'email', value: 'u7@example.com' }, password: 'correct horse', deviceName: expect.stringMatching(/^语帆 /) });
    await settled(h);
    expect(h.rt.state().vault.accountKey).toBe('user_u7');
    expect(h.rt.state().activeTab).toBe('discover');
    await vi.waitFor(() => expect(JSON.parse(h.stores.sessions.get('wexo-cn')!).id).toBe('u7'));
  });

  it('checks input before sending and shows the unreachable text when offline', async () => {
    h = await createHarness();
    h.start();
    await settled(h);
    expect(await h.rt.ops.signInWithEmail('nobody', 'x')).toEqual({ ok: false, error: '请输入正确的手机号（11位）或邮箱地址。' });
    expect(h.transport.to('/api/mobile/v1/account/login')).toHaveLength(0);
    h.transport.route('POST /api/mobile/v1/account/login', () => {
      throw new Error('Network request failed');
    });
    const offline = await h.rt.ops.signInWithEmail('13800138000', 'x');
    expect(offline).toEqual({ ok: false, error: expect.stringContaining('免登录即刻探索') });
  });

  it('signs out here at once and tells the backend with the old token', async () => {
    h = await createHarness({ session: stored(null) });
    h.transport.route('POST /api/mobile/v1/account/logout', json(200, {}));
    h.start();
    await settled(h);
    h.rt.ops.signOut();
    expect(h.rt.state()).toMatchObject({ session: null, cloudSyncStatus: 'idle', profileSection: 'account' });
    await vi.waitFor(() => expect(h.stores.sessions.has('wexo-cn')).toBe(false));
    expect(h.transport.to('/api/mobile/v1/account/logout')[0].headers.Authorization).toBe('Bearer old-access');
    await settled(h);
    expect(h.rt.state().vault.accountKey).toBe('guest');
  });

  it('closing the account deletes its vault after any earlier save, and signs out', async () => {
    h = await createHarness({ session: stored(null), vaults: { user_u1: '{"dailyReminderTime":"07:00"}' } });
    h.transport.route('DELETE /api/mobile/v1/me', json(200, {}));
    h.start();
    await settled(h);
    h.rt.ops.togglePrivacyBlur();
    expect(await h.rt.ops.deleteAccountPermanently({ password: 'pw' })).toEqual({ ok: true });
    expect(h.transport.to('/api/mobile/v1/me')[0].json).toEqual({ currentPassword: 'pw' });
    expect(h.stores.vaults.has('user_u1')).toBe(false);
    expect(h.rt.state().session).toBeNull();
    // Nothing writes the closed account's document again.
    await new Promise((r) => setTimeout(r, 450));
    expect(h.stores.vaults.has('user_u1')).toBe(false);
  });

  it('account operations that need a session say so', async () => {
    h = await createHarness();
    h.start();
    await settled(h);
    expect(await h.rt.ops.loadAccountSessions()).toEqual({ ok: false, error: '请先登录云端账户。' });
    h.rt.ops.enterGuestPreviewStudio();
    expect(await h.rt.ops.changePasswordAuth('a', 'b'.repeat(12))).toEqual({ ok: false, error: '请先登录云端账户。' });
  });
});

describe('the vault document', () => {
  it('ten quick edits make one save, 350 ms after the last', async () => {
    h = await createHarness();
    h.start();
    await settled(h);
    await h.rt.ops.flushVaultSave();
    const saves = () => h.stores.log.filter((l) => l.startsWith('save_learner_vault')).length;
    const before = saves();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    for (let i = 0; i < 10; i++) {
      h.rt.ops.togglePrivacyBlur();
      vi.advanceTimersByTime(100);
    }
    vi.advanceTimersByTime(249);
    expect(saves()).toBe(before);
    vi.advanceTimersByTime(1);
    await vi.waitFor(() => expect(saves()).toBe(before + 1));
    expect(JSON.parse(h.stores.vaults.get('guest')!).privacyBlurEnabled).toBe(false);
  });

  it('a change just before quitting is written before the page tells the host it may quit', async () => {
    h = await createHarness();
    h.start();
    await settled(h);
    await h.rt.ops.flushVaultSave();
    const blurBefore = JSON.parse(h.stores.vaults.get('guest')!).privacyBlurEnabled;
    h.rt.ops.togglePrivacyBlur();
    h.host.emit('app-will-quit');
    await vi.waitFor(() => expect(h.host.calls.some((c) => c.command === 'app_quit_ready')).toBe(true));
    // The save was written first, without waiting for the 350 ms timer.
    const order = h.host.calls.map((c) => c.command).filter((c) => c === 'save_learner_vault' || c === 'app_quit_ready');
    expect(order.slice(-2)).toEqual(['save_learner_vault', 'app_quit_ready']);
    expect(JSON.parse(h.stores.vaults.get('guest')!).privacyBlurEnabled).toBe(!blurBefore);
  });

  it('a stored document is merged and written back once, 350 ms after loading', async () => {
    h = await createHarness({ vaults: { guest: '{"preferredLanguage":"en","extraKey":1}' } });
    h.start();
    await settled(h);
    await vi.waitFor(() => expect(h.stores.log).toContain('save_learner_vault guest'));
    const written = JSON.parse(h.stores.vaults.get('guest')!);
    expect([written.preferredLanguage, written.dailyReminderTime, written.extraKey]).toEqual(['zh-Hans', '20:30', 1]);
  });

  it('a stale load is discarded and nothing is saved while a load is pending', async () => {
    h = await createHarness({ holdVaultLoads: true, vaults: { user_u7: '{"dailyReminderTime":"06:00"}', guest: '{"dailyReminderTime":"22:00"}' } });
    h.start();
    await vi.waitFor(() => expect(h.stores.log).toContain('load_learner_vault guest'));
    h.stores.release('guest');
    await settled(h);
    await h.rt.ops.flushVaultSave();
    h.transport.route('POST /api/mobile/v1/account/login', json(200, sessionAnswer('u7', 'a7')));
    await h.rt.ops.signInWithEmail('u7@example.com', 'pw');
    await vi.waitFor(() => expect(h.stores.log).toContain('load_learner_vault user_u7'));
    h.rt.ops.signOut();
    await vi.waitFor(() => expect(h.stores.log.filter((l) => l === 'load_learner_vault guest')).toHaveLength(2));
    // The late answer for the account that is no longer wanted changes nothing.
    h.stores.release('user_u7');
    await new Promise((r) => setTimeout(r, 20));
    expect(h.rt.state().vault.loaded).toBe(false);
    h.stores.release('guest');
    await settled(h);
    expect(h.rt.vault.value('dailyReminderTime')).toBe('22:00');
    const savedKeys = h.stores.log.filter((l) => l.startsWith('save_learner_vault'));
    expect(savedKeys.every((l) => l === 'save_learner_vault guest')).toBe(true);
  });
});

// The learner map and the track list: the sync's counting requests.
function learnerRoutes(harness: Harness, answer: Parameters<Harness['transport']['route']>[1]) {
  harness.transport.route('GET /api/v2/tracks', answer);
  harness.transport.route('GET /api/v2/tracks/communication/map', answer);
}

describe('cloud sync', () => {
  it('runs when a token appears and is synced when the backend answers', async () => {
    h = await createHarness({ session: stored(null) });
    learnerRoutes(h, json(200, { nodes: [], personKernel: null }));
    h.start();
    await settled(h);
    await vi.waitFor(() => expect(h.rt.state().cloudSyncStatus).toBe('synced'));
    expect(h.rt.state()).toMatchObject({ serverOnline: true, serverReleaseSha: 'abcdef0123456789', lastSyncedAt: iso(T0) });
  });

  it('is offline when every counting step fails, idle without a token', async () => {
    h = await createHarness({ session: stored(null) });
    const down = () => {
      throw new Error('down');
    };
    h.transport.route('GET /api/v1/system/liveness', down);
    learnerRoutes(h, down);
    h.start();
    await settled(h);
    await vi.waitFor(() => expect(h.rt.state().cloudSyncStatus).toBe('offline'));
    expect(h.rt.state().lastSyncedAt).toBeNull();
    h.rt.ops.signOut();
    expect(await h.rt.ops.syncCloudNow()).toEqual({ ok: true });
    expect(h.rt.state().cloudSyncStatus).toBe('idle');
  });
});
