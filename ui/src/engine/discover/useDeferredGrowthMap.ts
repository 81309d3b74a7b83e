// The growth map for views beside the explore card (the compact map, the
// workspace header): it follows the vault with a deferred value, so an
// answer paints the next card first and the map catches up in the next,
// interruptible render.
import { useDeferredValue, useMemo } from 'react';
import type { GrowthMapModel } from '../../core/discover';
import { selectLocale, viewOf } from '../../shell/store/selectors';
import { useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { selectGrowthMap } from './discoverSelectors';

export function useDeferredGrowthMap(): GrowthMapModel | null {
  const rt = useStudioRuntime();
  const version = useStudioSelector(({ state }) => state.vault.version);
  const compare = useStudioSelector(({ state }) => state.compareSnapshotId);
  const locale = useStudioSelector(selectLocale);
  const deferred = useDeferredValue(version);
  // Read when the deferred version moves; the selector caches per version.
  return useMemo(() => selectGrowthMap(viewOf(rt)), [rt, deferred, compare, locale]);
}
