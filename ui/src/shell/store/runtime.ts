// Builds the app root's runtime from the feature modules: the store with
// every feature's slice, the cached vault reader, the backend helpers and the
// composed, guarded operations.
import { anonymousSessionIdFor } from '../../client/anonymousSession';
import { apiRequest, apiStreamRequest } from '../../client/apiRequest';
import type { ApiRequestOptions } from '../../client/apiTypes';
import { newIdempotencyKey } from '../../client/idempotency';
import { accessTokenOf } from '../../client/session';
import type { PlatformRuntimeInfo } from '../../bridge/platformInfo';
import type { EditionProfile } from '../../core/editionProfile';
import { studioStatus } from '../../core/learner';
import type { StudioCore } from '../../core/studioCore';
import type { ApiAuth, FeatureSlices, StudioFeature, StudioOperations, StudioRuntime } from './feature';
import { initialRootState, type RootState } from './rootState';
import { Store } from './studioStore';
import { createVaultReader } from './vaultReader';

export interface RuntimeOptions {
  core: StudioCore;
  edition: EditionProfile;
  platformInfo: PlatformRuntimeInfo;
  features: readonly StudioFeature[];
  /** The backend's base URL (the edition's, or a development override). */
  apiBaseUrl?: string;
  now?: () => number;
  newId?: () => string;
  /** The stored session as read ahead while the studio opened (else the restore reads it). */
  storedSession?: Promise<string | null>;
}

export interface StudioInstance {
  runtime: StudioRuntime;
  features: readonly StudioFeature[];
  /** Runs every feature's effects; returns their cleanup. */
  start(): () => void;
}

const messageOf = (error: unknown) =>
  error instanceof Error ? error.message : typeof error === 'string' ? error : 'Unexpected error';

// Operations never throw into screens: a thrown error becomes {ok:false, error}.
function guarded(name: string, fn: (...args: never[]) => unknown) {
  return (...args: never[]) => {
    try {
      const result = fn(...args);
      if (result instanceof Promise) {
        return result.catch((error: unknown) => {
          console.error(`[studio] ${name} failed:`, messageOf(error));
          return { ok: false, error: messageOf(error) };
        });
      }
      return result;
    } catch (error) {
      console.error(`[studio] ${name} failed:`, messageOf(error));
      return { ok: false, error: messageOf(error) };
    }
  };
}

export function createStudio(options: RuntimeOptions): StudioInstance {
  const { core, edition, features } = options;
  const slices: Record<string, unknown> = {};
  for (const feature of features) {
    if (feature.initialState) slices[feature.key] = feature.initialState();
  }
  const store = new Store<RootState>(initialRootState(edition, options.platformInfo, slices as unknown as FeatureSlices));
  const vault = createVaultReader(core, () => store.getState().vault.version);
  const ops = {} as Record<string, unknown>;
  const apiBaseUrl = options.apiBaseUrl ?? edition.apiBaseUrl;

  const withAuth = (opts: ApiRequestOptions & { auth?: ApiAuth }): ApiRequestOptions => {
    const { auth = 'none', ...rest } = opts;
    if (auth === 'none') return rest;
    const token = accessTokenOf(store.getState().session);
    if (token) return { token, ...rest };
    if (auth === 'learner') return { anonymousSessionId: anonymousSessionIdFor(edition.editionId), ...rest };
    return rest;
  };

  const runtime: StudioRuntime = {
    core,
    store,
    vault,
    now: options.now ?? Date.now,
    newId: options.newId ?? newIdempotencyKey,
    ops: ops as unknown as StudioOperations,
    apiBaseUrl,
    features,
    storedSession: options.storedSession,
    state: store.getState,
    set: store.setState,
    slice: (key) => store.getState().features[key],
    setSlice: (key, patch) =>
      store.setState((state) => {
        const current = state.features[key];
        const next = typeof patch === 'function' ? patch(current) : patch;
        return { features: { ...state.features, [key]: { ...current, ...next } } };
      }),
    api: (path, opts = {}) => apiRequest(apiBaseUrl, path, withAuth(opts)),
    apiStream: (path, opts = {}, onChunk) => apiStreamRequest(apiBaseUrl, path, withAuth(opts), onChunk),
    commitVault: () => {
      const answer = studioStatus(core);
      if (!answer.ok) return;
      const status = answer.value;
      store.setState((state) =>
        state.vault.version === status.version && state.vault.loaded === status.loaded && state.vault.accountKey === status.accountKey
          ? null
          : { vault: { version: status.version, loaded: status.loaded, accountKey: status.accountKey } },
      );
    },
  };

  for (const feature of features) {
    const made = feature.operations?.(runtime) ?? {};
    for (const [name, fn] of Object.entries(made)) {
      if (name in ops) throw new Error(`Two features define the operation ${name}.`);
      ops[name] = typeof fn === 'function' ? guarded(name, fn as (...args: never[]) => unknown) : fn;
    }
  }

  return {
    runtime,
    features,
    start() {
      const cleanups = features.map((feature) => feature.start?.(runtime)).filter(Boolean) as (() => void)[];
      return () => {
        for (const cleanup of cleanups.reverse()) cleanup();
      };
    },
  };
}
