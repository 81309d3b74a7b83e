// The reduced-motion preference, followed live.
import { useSyncExternalStore } from 'react';

const QUERY = '(prefers-reduced-motion: reduce)';

// One query list for the page: every render reads it, and making a new one
// each time (matchMedia) costs more than the rest of a card's render.
let list: MediaQueryList | null | undefined;
function query(): MediaQueryList | null {
  if (list === undefined) list = typeof window !== 'undefined' && window.matchMedia ? window.matchMedia(QUERY) : null;
  return list;
}

function subscribe(onChange: () => void): () => void {
  const current = query();
  if (!current) return () => {};
  current.addEventListener('change', onChange);
  return () => current.removeEventListener('change', onChange);
}

const read = () => query()?.matches ?? false;

export function useReducedMotion(): boolean {
  return useSyncExternalStore(subscribe, read, () => false);
}
