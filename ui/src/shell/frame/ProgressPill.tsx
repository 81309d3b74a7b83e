// The top bar's progress pill: today's done/total as a ring, and the action
// count; it opens "sprint".
import { arc } from 'd3-shape';
import { memo, startTransition, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Button } from 'react-aria-components';
import { progressPill, studioProgressCounts, type PillInput } from '../../core/frameRules';
import { afterNextPaint } from '../../engine/afterNextPaint';
import type { StudioRuntime } from '../store/feature';
import { selectActiveTrackId, selectLocale, viewOf } from '../store/selectors';
import { shallowEqual, useStudioOperations, useStudioRuntime, useStudioSelector, type StudioView } from '../store/StudioProvider';

const RING = arc<{ endAngle: number }>().innerRadius(6).outerRadius(9).startAngle(0).cornerRadius(1.5);
const FULL = RING({ endAngle: 2 * Math.PI }) ?? '';

type FeatureInput = { version: number; slice: unknown; input: PillInput | undefined };

/**
 * Today's inputs: the document's counts plus what the features report. A
 * feature's part is asked again only when the document or that feature's own
 * state changed, so other state changes cross into the core for nothing.
 */
function pillInput(rt: StudioRuntime, view: StudioView, reported: Map<string, FeatureInput>): PillInput {
  const trackId = selectActiveTrackId(view);
  const counts = view.vault.select(`progress:${trackId}`, (core) => studioProgressCounts(core, rt.now(), trackId));
  const input: PillInput = counts.ok
    ? {
        swipesToday: counts.value.swipesToday,
        actionCount: counts.value.artifacts + counts.value.growthRecords + counts.value.completedCampDays,
      }
    : {};
  const version = view.state.vault.version;
  for (const feature of rt.features) {
    if (!feature.progress) continue;
    const slice: unknown = view.state.features[feature.key as keyof typeof view.state.features];
    let kept = reported.get(feature.key);
    if (!kept || kept.version !== version || kept.slice !== slice) {
      kept = { version, slice, input: feature.progress(rt) };
      reported.set(feature.key, kept);
    }
    if (kept.input) Object.assign(input, kept.input);
  }
  return input;
}

/**
 * The inputs follow the document and the features' states one painted frame
 * late: a change made by a key (an explore answer) paints its own result
 * first, and the pill's core calls (today's growth day, camp rows, counts)
 * run after that frame, in an interruptible render.
 */
function usePillInput(): PillInput {
  const rt = useStudioRuntime();
  const version = useStudioSelector(({ state }) => state.vault.version);
  const selectSlices = useCallback(
    (view: StudioView) => rt.features.filter((f) => f.progress).map((f) => view.state.features[f.key as keyof typeof view.state.features]),
    [rt],
  );
  const slices = useStudioSelector(selectSlices, shallowEqual);
  const [shown, setShown] = useState({ version, slices });
  useEffect(() => {
    if (shown.version === version && shown.slices === slices) return;
    return afterNextPaint(() => startTransition(() => setShown({ version, slices })));
  }, [version, slices, shown]);
  const reported = useRef(new Map<string, FeatureInput>());
  const kept = useRef<PillInput | null>(null);
  return useMemo(() => {
    const input = pillInput(rt, viewOf(rt), reported.current);
    if (!kept.current || !shallowEqual(kept.current, input)) kept.current = input;
    return kept.current;
  }, [rt, shown]);
}

export function ProgressPill() {
  return <PillButton input={usePillInput()} />;
}

// Renders when the inputs changed, not with every change of the document.
const PillButton = memo(function PillButton({ input }: { input: PillInput }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const locale = useStudioSelector(selectLocale);
  const editionId = useStudioSelector(({ state }) => state.edition.editionId);
  const answer = useMemo(() => progressPill(rt.core, { ...input, locale, editionId }), [rt.core, input, locale, editionId]);
  if (!answer.ok) return null;
  const pill = answer.value;
  const done = RING({ endAngle: 2 * Math.PI * pill.ratio }) ?? '';
  return (
    <Button className="pill" aria-label={`${pill.text} ${pill.detail}`} onPress={() => ops.setActiveTab('sprint')}>
      <svg width={20} height={20} viewBox="-10 -10 20 20" aria-hidden>
        <path d={FULL} fill="var(--paper-deep)" />
        <path d={done} fill={pill.color} />
      </svg>
      <span className="pill__text tabular" title={pill.title}>
        {pill.text}
      </span>
      <span className="pill__detail tabular">{pill.detail}</span>
    </Button>
  );
});
