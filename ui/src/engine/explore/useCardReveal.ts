// The card's text appears character by character (code points): the scenario
// line, a short pause, then the prompt line, on the core's timing plan.
// `instant` (reduced motion, a card brought back by undo) or `showAll()`
// reveal everything at once.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { cardRevealPlan, type RevealPlan } from '../../core/discover';
import type { StudioCore } from '../../core/studioCore';

export interface Reveal {
  scenario: string;
  prompt: string;
  complete: boolean;
  showAll(): void;
}

const shown = (elapsed: number, duration: number, length: number) =>
  elapsed >= duration ? length : Math.min(length, Math.floor((elapsed / Math.max(1, duration)) * length) + 1);

export function useCardReveal(core: StudioCore, key: string, scenario: string, prompt: string, instant: boolean): Reveal {
  const chars = useMemo(() => ({ scenario: Array.from(scenario), prompt: Array.from(prompt) }), [scenario, prompt]);
  const plan = useMemo<RevealPlan | null>(() => {
    const answer = cardRevealPlan(core, scenario, prompt);
    return answer.ok ? answer.value : null;
  }, [core, scenario, prompt]);
  const [state, setState] = useState({ key, elapsed: instant || !plan ? Infinity : 0 });
  const elapsed = state.key === key ? state.elapsed : instant || !plan ? Infinity : 0;

  useEffect(() => {
    if (instant || !plan) {
      setState({ key, elapsed: Infinity });
      return;
    }
    const started = performance.now();
    // A fresh card starts at 0 already; only a changed plan restarts it.
    setState((s) => (s.key === key && s.elapsed === 0 ? s : { key, elapsed: 0 }));
    const timer = setInterval(() => {
      const t = performance.now() - started;
      setState({ key, elapsed: t >= plan.totalMs ? Infinity : t });
      if (t >= plan.totalMs) clearInterval(timer);
    }, plan.tickMs);
    return () => clearInterval(timer);
  }, [key, instant, plan]);

  const showAll = useCallback(() => setState({ key, elapsed: Infinity }), [key]);

  if (!plan || elapsed === Infinity) return { scenario, prompt, complete: true, showAll };
  const scenarioCount = shown(elapsed, plan.scenarioMs, chars.scenario.length);
  const promptStart = plan.scenarioMs + (chars.scenario.length > 0 && chars.prompt.length > 0 ? plan.pauseMs : 0);
  const promptCount = elapsed < promptStart ? 0 : shown(elapsed - promptStart, plan.promptMs, chars.prompt.length);
  return {
    scenario: chars.scenario.slice(0, scenarioCount).join(''),
    prompt: chars.prompt.slice(0, promptCount).join(''),
    complete: false,
    showAll,
  };
}
