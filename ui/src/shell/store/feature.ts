// Feature modules: how each part of the studio plugs into the app root.
//
// A feature is one object (see `StudioFeature`) registered in
// studioFeatures.ts. It may own a slice of root state (its caches), a set of
// operations, effects that run while the provider is mounted, steps of the
// cloud sync, and hooks at sign-in, sign-out, vault load and reconnection.
// Its types join the root's through declaration merging, in the feature's
// own module:
//
//   declare module '../shell/store/feature' {
//     interface FeatureSlices { explore: ExploreSlice }
//     interface StudioOperations extends ExploreOperations {}
//   }
//
// so no central file lists every slice or operation.
import type { ApiRequestOptions, ApiResult, ChunkCallback } from '../../client/apiTypes';
import type { AuthSession } from '../../client/session';
import type { StudioCore } from '../../core/studioCore';
import type { PaletteArgs, PaletteItem, PaletteItemKind, PillInput } from '../../core/frameRules';
import type { Patch, Store } from './studioStore';
import type { RootState } from './rootState';
import type { VaultReader } from './vaultReader';

/** Caches of each feature, keyed by the feature's `key`. Augmented by features. */
export interface FeatureSlices {}

/** Every operation screens may call. Augmented by features. */
export interface StudioOperations {}

/** What every operation answers: ok, or an error text ready to show. Never thrown. */
export type OpResult<Extra extends object = object> = ({ ok: true } & Extra) | { ok: false; error: string };

/** How a backend call authenticates: the session's token, the anonymous id before sign-in, or nothing. */
export type ApiAuth = 'token' | 'learner' | 'none';

export interface StudioRuntime {
  readonly core: StudioCore;
  readonly store: Store<RootState>;
  readonly vault: VaultReader;
  /** Epoch milliseconds; replaced in tests. */
  readonly now: () => number;
  /** A fresh random id for evidence operations and idempotency keys. */
  readonly newId: () => string;
  /** Every feature's operations, guarded so that none throws. */
  readonly ops: StudioOperations;
  readonly apiBaseUrl: string;
  /** The registered features (for hooks that run across all of them). */
  readonly features: readonly StudioFeature[];
  /** The stored session, read ahead at launch while the studio opened; the restore takes it. */
  readonly storedSession?: Promise<string | null>;
  state(): RootState;
  set(patch: Patch<RootState>): void;
  slice<K extends keyof FeatureSlices>(key: K): FeatureSlices[K];
  setSlice<K extends keyof FeatureSlices>(
    key: K,
    patch: Partial<FeatureSlices[K]> | ((slice: FeatureSlices[K]) => Partial<FeatureSlices[K]>),
  ): void;
  /** A backend request on the edition's base URL; `auth` fills the token or anonymous id. */
  api<T = unknown>(path: string, options?: ApiRequestOptions & { auth?: ApiAuth }): Promise<ApiResult<T>>;
  apiStream(path: string, options?: ApiRequestOptions & { auth?: ApiAuth }, onChunk?: ChunkCallback): Promise<ApiResult<string>>;
  /** After a core operation changed the document: publish its new version (starts the save timer). */
  commitVault(): void;
}

/**
 * A command of the registry that serves the rail, the palette, the keyboard
 * shortcuts and the host's menu events (see ../commands/commandRegistry.ts).
 */
export interface StudioCommand {
  /** "ws-discover", "palette", "action-privacy-blur", … (shortcut ids come from the core). */
  id: string;
  run(rt: StudioRuntime): void;
  /** When false the command does nothing (its shortcut falls through). */
  enabled?(rt: StudioRuntime): boolean;
}

/** Runs a palette item of a kind that names a target (day, track, camp, node, axis). */
export type PaletteHandler = (rt: StudioRuntime, item: PaletteItem) => void;

/** One step of `syncCloudNow`. */
export interface SyncStep {
  id: string;
  /** "flush" steps run first, one after another; "fetch" steps then run in parallel. */
  phase: 'flush' | 'fetch';
  /**
   * The sync is "offline" when every step that counts failed (track list,
   * track map, commerce summary, access, entitlements).
   */
  countsForOnline?: boolean;
  run(rt: StudioRuntime): Promise<SyncStepOutcome>;
}

/** A fetch step's result; `apply` runs only when the sync as a whole goes ahead. */
export type SyncStepOutcome = { ok: true; apply?: () => void } | { ok: false };

export interface StudioFeature {
  key: string;
  initialState?: () => unknown;
  operations?: (rt: StudioRuntime) => object;
  /** Effects while the provider is mounted; returns their cleanup. */
  start?: (rt: StudioRuntime) => void | (() => void);
  /** Local sign-out: drop per-account caches (default: the slice goes back to its initial state). */
  onSignOut?: (rt: StudioRuntime) => void;
  /** Before a new session becomes current at sign-in (guest data hand-over). */
  beforeAdoptSession?: (rt: StudioRuntime, session: AuthSession) => Promise<void>;
  /**
   * When the vault switches account keys, before the new key's document is
   * read. `guestDocumentText` is the guest's document without its evidence
   * queue when a guest with queued evidence signed in; saving it (once the
   * evidence was handed over) is up to the feature that handed it over.
   */
  afterAccountSwitch?: (
    rt: StudioRuntime,
    change: { previousAccountKey: string; accountKey: string; guestDocumentText: string | null },
  ) => void;
  /** After the document of an account key was loaded (pending migrations). */
  afterVaultLoad?: (rt: StudioRuntime, accountKey: string) => void;
  /** The network came back ("online" event), after the liveness probe. */
  onOnline?: (rt: StudioRuntime) => void | Promise<void>;
  syncSteps?: SyncStep[];
  /** Palette entries this feature knows (nodes, camps, the open camp's days, tracks). */
  palette?: (rt: StudioRuntime) => Partial<PaletteArgs>;
  /** Commands this feature adds (or replaces, by id) in the registry. */
  commands?: StudioCommand[];
  /** How palette items of a kind are run (replacing the frame's default). */
  paletteHandlers?: Partial<Record<PaletteItemKind, PaletteHandler>>;
  /** Today's counts for the progress pill. */
  progress?: (rt: StudioRuntime) => PillInput;
}

/** Identity helper that keeps a feature's literal types. */
export const defineFeature = <F extends StudioFeature>(feature: F): F => feature;
