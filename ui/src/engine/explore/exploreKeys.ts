// The explore tab's keys: which answer input a key press means for the shown
// card. Keys count only without Cmd/Ctrl/Alt, outside text fields and while
// no dialog is open; Z undoes on any card.

export type Modality = 'binary_swipe' | 'spectrum_slider' | 'pairwise_duel';

export type ExploreKeyIntent =
  | { kind: 'answer'; u: number }
  | { kind: 'slider'; position: number }
  | { kind: 'confirmSlider' }
  | { kind: 'duel'; slot: 'top' | 'bottom' }
  | { kind: 'undo' };

export interface KeyPress {
  key: string;
  metaKey?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  /** The element the key went to. */
  target?: EventTarget | null;
}

export const STOPS = [0, 0.25, 0.5, 0.75, 1] as const;

/** True for inputs, text areas, selects and editable content. */
export function isTextEntry(target: EventTarget | null | undefined): boolean {
  if (!target || typeof (target as Element).closest !== 'function') return false;
  const el = target as HTMLElement;
  if (el.isContentEditable) return true;
  return el.closest('input, textarea, select, [contenteditable="true"]') !== null;
}

/** True while a modal dialog is open in the document. */
export function dialogOpen(doc: Document | undefined = globalThis.document): boolean {
  return !!doc?.querySelector('[role="dialog"][aria-modal="true"], [role="alertdialog"], dialog[open]');
}

export function exploreKeyIntent(press: KeyPress, modality: Modality | null): ExploreKeyIntent | null {
  if (press.metaKey || press.ctrlKey || press.altKey || isTextEntry(press.target)) return null;
  const key = press.key;
  if (key === 'z' || key === 'Z') return { kind: 'undo' };
  if (modality === null) return null;
  const digit = /^[1-5]$/.test(key) ? Number(key) : null;
  switch (modality) {
    case 'binary_swipe':
      if (key === 'ArrowLeft') return { kind: 'answer', u: 0 };
      if (key === 'ArrowRight') return { kind: 'answer', u: 1 };
      if (digit !== null) return { kind: 'answer', u: (digit - 1) / 4 };
      return null;
    case 'spectrum_slider':
      if (digit !== null) return { kind: 'slider', position: STOPS[digit - 1] };
      if (key === 'Enter') return { kind: 'confirmSlider' };
      return null;
    case 'pairwise_duel':
      if (key === 'ArrowUp') return { kind: 'duel', slot: 'top' };
      if (key === 'ArrowDown') return { kind: 'duel', slot: 'bottom' };
      return null;
  }
}
