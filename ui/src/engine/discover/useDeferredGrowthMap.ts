// The growth map for views beside the explore card (the compact map, the
// workspace header): it follows the vault one painted frame late, so an
// answer paints the next card first and the map (a core call and an SVG
// render) catches up after it, in an interruptible render.
import { startTransition, useEffect, useMemo, useState } from 'react';
import type { GrowthMapModel } from '../../core/discover';
import { selectLocale, viewOf } from '../../shell/store/selectors';
import { useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { afterNextPaint } from '../afterNextPaint';
import { selectGrowthMap } from './discoverSelectors';

export function useDeferredGrowthMap(): GrowthMapModel | null {
  const rt = useStudioRuntime();
  const version = useStudioSelector(({ state }) => state.vault.version);
  const compare = useStudioSelector(({ state }) => state.compareSnapshotId);
  const locale = useStudioSelector(selectLocale);
  const [shown, setShown] = useState(version);
  useEffect(() => {
    if (shown === version) return;
    return afterNextPaint(() => startTransition(() => setShown(version)));
  }, [version, shown]);
  // Read when the shown version moves; the selector caches per version.
  return useMemo(() => selectGrowthMap(viewOf(rt)), [rt, shown, compare, locale]);
}
