// Reads of the core's vault document, cached per document version: a screen
// that re-renders without a change gets the same object back, so
// useSyncExternalStore sees a stable snapshot and nothing crosses into the
// core twice.
import { studioVaultValue, type LearnerVault } from '../../core/learner';
import type { StudioCore } from '../../core/studioCore';

export interface VaultReader {
  /** One top-level value of the document (undefined if the core cannot answer). */
  value<K extends keyof LearnerVault & string>(key: K): LearnerVault[K] | undefined;
  /** Any value derived from the document (or the core), recomputed once per version. */
  select<T>(name: string, compute: (core: StudioCore) => T): T;
}

export function createVaultReader(core: StudioCore, version: () => number): VaultReader {
  const cache = new Map<string, { version: number; value: unknown }>();
  const select = <T>(name: string, compute: (core: StudioCore) => T): T => {
    const now = version();
    const hit = cache.get(name);
    if (hit && hit.version === now) return hit.value as T;
    const value = compute(core);
    cache.set(name, { version: now, value });
    return value;
  };
  return {
    select,
    value: (key) =>
      select(`value:${key}`, (c) => {
        const answer = studioVaultValue(c, key);
        return (answer.ok ? answer.value : undefined) as never;
      }),
  };
}
