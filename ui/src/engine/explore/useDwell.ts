// Active time on the shown card, as the core's dwell tracker counts it:
// checked every second, paused after 15 s without input or when the window
// loses focus or is hidden, resumed by the next interaction.
import { useCallback, useEffect, useRef } from 'react';
import { dwellRead, dwellStep, type DwellEvent, type DwellTracker } from '../../core/discover';
import type { StudioCore } from '../../core/studioCore';

export interface DwellReading {
  activeDwellMs: number;
  afkCount: number;
  postAfkMs: number | null;
}

const INTERACTION_THROTTLE_MS = 250;

export function useDwell(core: StudioCore, cardKey: string | null, now: () => number): () => DwellReading {
  const tracker = useRef<DwellTracker | null>(null);

  useEffect(() => {
    if (cardKey === null) return;
    const step = (event: DwellEvent) => {
      const next = dwellStep(core, tracker.current, event, now());
      if (next.ok) tracker.current = next.value;
    };
    tracker.current = null;
    step('start');
    let lastInteraction = 0;
    const onInteraction = () => {
      const t = now();
      if (t - lastInteraction < INTERACTION_THROTTLE_MS && !tracker.current?.isAfkPaused) return;
      lastInteraction = t;
      step('interaction');
    };
    const onBlur = () => step('blur');
    const onFocus = () => step('focus');
    const onVisibility = () => step(document.hidden ? 'hidden' : 'visible');
    const timer = setInterval(() => step('tick'), 1000);
    window.addEventListener('pointerdown', onInteraction);
    window.addEventListener('pointermove', onInteraction);
    window.addEventListener('keydown', onInteraction);
    window.addEventListener('wheel', onInteraction);
    window.addEventListener('blur', onBlur);
    window.addEventListener('focus', onFocus);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      clearInterval(timer);
      window.removeEventListener('pointerdown', onInteraction);
      window.removeEventListener('pointermove', onInteraction);
      window.removeEventListener('keydown', onInteraction);
      window.removeEventListener('wheel', onInteraction);
      window.removeEventListener('blur', onBlur);
      window.removeEventListener('focus', onFocus);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [core, cardKey, now]);

  return useCallback(() => {
    const current = tracker.current;
    if (!current) return { activeDwellMs: 0, afkCount: 0, postAfkMs: null };
    const reading = dwellRead(core, current, now());
    return reading.ok ? reading.value : { activeDwellMs: 0, afkCount: current.afkCount, postAfkMs: null };
  }, [core, now]);
}
