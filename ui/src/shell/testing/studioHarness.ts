// A studio for tests: the real WebAssembly core and feature modules, a fake
// host (session and vault stores in memory) and a fake backend transport (or
// a real one, for the journeys against the reference backend).
import { installFakeHost, type FakeHost } from '../../bridge/testing/fakeHost';
import { browserPlatformInfo } from '../../bridge/platformInfo';
import { configureApiClient, type ApiTransport } from '../../client/apiRequest';
import { fakeTransport, json, type FakeTransport } from '../../client/testing/fakeTransport';
import { resolveEditionProfile, type EditionProfile } from '../../core/editionProfile';
import { studioOpen } from '../../core/learner';
import type { StudioCore } from '../../core/studioCore';
import type { TrackBundle } from '../../core/trackView';
import { loadTestCore } from '../../core/testing/loadTestCore';
import type { StudioFeature, StudioRuntime } from '../store/feature';
import { createStudio } from '../store/runtime';
import { studioFeatures } from '../store/studioFeatures';

let shared: Promise<StudioCore> | null = null;
export const testCore = () => (shared ??= loadTestCore());

export const T0 = Date.UTC(2026, 2, 2, 8, 0, 0);
export const LINUX = browserPlatformInfo('Mozilla/5.0 (X11; Linux x86_64)', 'Linux x86_64');

export interface HostStores {
  sessions: Map<string, string>;
  vaults: Map<string, string>;
  /** Every store command in order: "save_auth_session", "save_learner_vault guest", … */
  log: string[];
  /** When set, vault loads wait until released (per account key). */
  holdVaultLoads: boolean;
  release(accountId: string): void;
}

export interface Harness {
  core: StudioCore;
  rt: StudioRuntime;
  edition: EditionProfile;
  transport: FakeTransport;
  host: FakeHost;
  stores: HostStores;
  clock: { now: number };
  start(): void;
  stop(): void;
}

export interface HarnessOptions {
  editionKey?: string;
  /** Track bundles the studio opens with besides the built-in ones. */
  bundles?: TrackBundle[];
  session?: object | null;
  vaults?: Record<string, string>;
  holdVaultLoads?: boolean;
  features?: readonly StudioFeature[];
  /** Sends requests somewhere real instead of to `transport`. */
  backend?: ApiTransport;
  /** Ids of operations (default "op-1", "op-2", …: unique only within one harness). */
  newId?: () => string;
  /** The stored session as read ahead at launch (the restore then takes it). */
  storedSession?: Promise<string | null>;
}

/** A session answer of the backend. */
export const sessionAnswer = (id: string, token: string, expiresAt = '2030-01-01T00:00:00Z') => ({
  user: { userId: id, identifiers: { email: `${id}@example.com` }, displayName: `Learner ${id}` },
  accessToken: token,
  refreshToken: `refresh-${token}`,
  accessTokenExpiresAt: expiresAt,
  refreshTokenExpiresAt: '2030-06-01T00:00:00Z',
  session: { deviceName: '语帆 Linux' },
});

export async function createHarness(options: HarnessOptions = {}): Promise<Harness> {
  const core = await testCore();
  const transport = fakeTransport();
  transport.route('GET /api/v1/system/liveness', json(200, { status: 'alive', releaseSha: 'abcdef0123456789' }));
  configureApiClient(core, options.backend ?? transport);

  const resolved = resolveEditionProfile(core, options.editionKey);
  if (!resolved.ok) throw new Error(resolved.error);
  const edition = resolved.value;
  const waiting = new Map<string, () => void>();
  const stores: HostStores = {
    sessions: new Map(options.session ? [[edition.editionId, JSON.stringify(options.session)]] : []),
    vaults: new Map(Object.entries(options.vaults ?? {})),
    log: [],
    holdVaultLoads: options.holdVaultLoads ?? false,
    release: (accountId) => waiting.get(accountId)?.(),
  };
  const host = installFakeHost({
    get_platform_runtime_info: () => LINUX,
    load_auth_session: (a) => stores.sessions.get(String(a.editionId)) ?? null,
    save_auth_session: (a) => {
      stores.log.push('save_auth_session');
      if (a.payload == null) stores.sessions.delete(String(a.editionId));
      else stores.sessions.set(String(a.editionId), String(a.payload));
      return null;
    },
    load_learner_vault: async (a) => {
      const key = String(a.accountId);
      stores.log.push(`load_learner_vault ${key}`);
      if (stores.holdVaultLoads) await new Promise<void>((resolve) => waiting.set(key, resolve));
      return stores.vaults.get(key) ?? null;
    },
    save_learner_vault: (a) => {
      stores.log.push(`save_learner_vault ${String(a.accountId)}`);
      stores.vaults.set(String(a.accountId), String(a.payload));
      return null;
    },
    delete_learner_vault: (a) => {
      stores.log.push(`delete_learner_vault ${String(a.accountId)}`);
      stores.vaults.delete(String(a.accountId));
      return null;
    },
  });

  studioOpen(core, { profile: edition, systemLanguage: 'zh-CN', bundles: options.bundles });
  const clock = { now: T0 };
  let ids = 0;
  const studio = createStudio({
    core,
    edition,
    platformInfo: LINUX,
    features: options.features ?? studioFeatures,
    now: () => clock.now,
    newId: options.newId ?? (() => `op-${++ids}`),
    storedSession: options.storedSession,
  });
  let stop = () => {};
  return {
    core,
    rt: studio.runtime,
    edition,
    transport,
    host,
    stores,
    clock,
    start: () => {
      stop = studio.start();
    },
    stop: () => {
      stop();
      host.uninstall();
    },
  };
}

/** Waits until the session restore and the first vault load are done. */
export async function settled(h: Harness): Promise<void> {
  const { vi } = await import('vitest');
  await vi.waitFor(() => {
    const state = h.rt.state();
    if (state.sessionRestoring || !state.vault.loaded) throw new Error('still starting');
  });
}
