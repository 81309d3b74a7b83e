// The first time a card of the full map unlocks for an account on a track,
// its border glows for 1.1 s; a flag in the web view's local storage records
// that it was shown. Under reduced motion the glow is skipped (and the flag
// still set, so it does not surprise later).
import { useEffect, useState } from 'react';
import { accessTokenOf } from '../../client/session';
import { selectActiveTrackId } from '../../shell/store/selectors';
import { useStudioSelector } from '../../shell/store/StudioProvider';
import { useReducedMotion } from '../explore/useReducedMotion';

export const UNLOCK_GLOW_MS = 1100;

function readFlag(key: string): boolean {
  try {
    return window.localStorage.getItem(key) === '1';
  } catch {
    return true; // no storage: never glow rather than glow every time
  }
}

function writeFlag(key: string) {
  try {
    window.localStorage.setItem(key, '1');
  } catch {
    // storage unavailable: nothing to keep
  }
}

export function useUnlockGlow(card: 'style' | 'belief', unlocked: boolean): boolean {
  const trackId = useStudioSelector(selectActiveTrackId);
  const account = useStudioSelector(({ state }) =>
    state.session && accessTokenOf(state.session) !== undefined ? state.session.id : 'guest',
  );
  const reducedMotion = useReducedMotion();
  const [glowing, setGlowing] = useState(false);
  const key = `wexo_unlocked_${card}_${account}_${trackId}`;

  useEffect(() => {
    if (!unlocked || readFlag(key)) return;
    writeFlag(key);
    if (reducedMotion) return;
    setGlowing(true);
    const timer = setTimeout(() => setGlowing(false), UNLOCK_GLOW_MS);
    return () => clearTimeout(timer);
  }, [unlocked, key, reducedMotion]);

  return glowing;
}
