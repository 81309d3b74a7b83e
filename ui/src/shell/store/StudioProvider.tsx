// The app root (`StudioProvider`): the single owner of the studio's state.
//
// Extension points, for each feature of the studio:
//  - a feature module (see feature.ts) registered in studioFeatures.ts adds a
//    state slice, operations, effects, cloud-sync steps and lifecycle hooks,
//    with its types merged into `FeatureSlices` and `StudioOperations`;
//  - its workspace screen goes in its own folder and is registered in
//    ../workspaces/workspaceScreens.tsx;
//  - its commands join the registry in ../commands/.
// Screens read with `useStudioSelector` (cached per vault version) and call
// operations from `useStudioOperations`, a stable object whose functions
// answer { ok, error? } and never throw.
import { createContext, useContext, useEffect, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import type { PlatformRuntimeInfo } from '../../bridge/platformInfo';
import type { EditionProfile } from '../../core/editionProfile';
import type { StudioCore } from '../../core/studioCore';
import type { StudioFeature, StudioOperations, StudioRuntime } from './feature';
import type { RootState } from './rootState';
import { createStudio } from './runtime';
import type { VaultReader } from './vaultReader';

const RuntimeContext = createContext<StudioRuntime | null>(null);

export interface StudioProviderProps {
  core: StudioCore;
  edition: EditionProfile;
  platformInfo: PlatformRuntimeInfo;
  features: readonly StudioFeature[];
  apiBaseUrl?: string;
  storedSession?: Promise<string | null>;
  now?: () => number;
  newId?: () => string;
  /** Hands the runtime out (tests, benchmarks). */
  onReady?: (runtime: StudioRuntime) => void;
  children: ReactNode;
}

export function StudioProvider({ children, onReady, ...options }: StudioProviderProps) {
  const [studio] = useState(() => createStudio(options));
  useEffect(() => {
    onReady?.(studio.runtime);
    return studio.start();
    // The studio is made once per mount; its options are read at that moment.
  }, [studio]);
  return <RuntimeContext.Provider value={studio.runtime}>{children}</RuntimeContext.Provider>;
}

export function useStudioRuntime(): StudioRuntime {
  const runtime = useContext(RuntimeContext);
  if (!runtime) throw new Error('useStudioRuntime must be used inside StudioProvider.');
  return runtime;
}

/** The operations of every feature; a stable object. */
export function useStudioOperations(): StudioOperations {
  return useStudioRuntime().ops;
}

export interface StudioView {
  state: RootState;
  vault: VaultReader;
  core: StudioCore;
}

/**
 * Reads from the studio; re-renders only when the selected value changes
 * (by `isEqual`, Object.is by default: return cached or primitive values,
 * or pass `shallowEqual` for small records).
 */
export function useStudioSelector<T>(selector: (view: StudioView) => T, isEqual: (a: T, b: T) => boolean = Object.is): T {
  const runtime = useStudioRuntime();
  const last = useRef<{ state: RootState; selector: unknown; value: T } | null>(null);
  const getSnapshot = () => {
    const state = runtime.store.getState();
    const cached = last.current;
    if (cached && cached.state === state && cached.selector === selector) return cached.value;
    const value = selector({ state, vault: runtime.vault, core: runtime.core });
    const kept = cached && isEqual(cached.value, value) ? cached.value : value;
    last.current = { state, selector, value: kept };
    return kept;
  };
  return useSyncExternalStore(runtime.store.subscribe, getSnapshot, getSnapshot);
}

export function shallowEqual<T>(a: T, b: T): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  const ka = Object.keys(a);
  if (ka.length !== Object.keys(b).length) return false;
  return ka.every((k) => Object.is((a as Record<string, unknown>)[k], (b as Record<string, unknown>)[k]));
}
