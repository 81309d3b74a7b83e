// The homework editor's text, kept outside React state: a keystroke re-renders
// only the text area (and whatever watches a derived value that changed), so
// typing stays cheap however long the draft. The text goes into the vault a
// moment after typing pauses and whenever something needs the latest text
// (submit, save, export, the coach, leaving the day, leaving the page).
import { useCallback, useEffect, useRef, useSyncExternalStore } from 'react';
import { useStudioOperations, useStudioSelector } from '../../shell/store/StudioProvider';

/** How long typing may pause before the text goes into the vault document. */
export const DRAFT_TO_VAULT_MS = 250;

export interface DraftEditor {
  text(): string;
  setText(text: string): void;
  /** Writes a pending text into the vault now. */
  flush(): void;
  /** Told after every edit (not after loads from the vault). */
  onEdit(listener: () => void): () => void;
  subscribe(listener: () => void): () => void;
}

class DraftStore implements DraftEditor {
  private value = '';
  private dayId = '';
  private pending = false;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private readonly listeners = new Set<() => void>();
  private readonly editListeners = new Set<() => void>();
  /** The text last read from or written to the vault. */
  lastWritten = '';

  constructor(private readonly write: (dayId: string, text: string) => void) {}

  text = () => this.value;

  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };

  onEdit = (listener: () => void) => {
    this.editListeners.add(listener);
    return () => void this.editListeners.delete(listener);
  };

  private publish() {
    for (const l of [...this.listeners]) l();
  }

  /** Shows what the vault holds for a day (no write). */
  load(dayId: string, text: string) {
    this.dayId = dayId;
    this.value = text;
    this.lastWritten = text;
    this.publish();
  }

  isPending = () => this.pending;

  setText = (text: string) => {
    this.value = text;
    this.pending = true;
    if (this.timer) clearTimeout(this.timer);
    this.timer = setTimeout(this.flush, DRAFT_TO_VAULT_MS);
    this.publish();
    for (const l of [...this.editListeners]) l();
  };

  flush = () => {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    if (!this.pending) return;
    this.pending = false;
    this.lastWritten = this.value;
    this.write(this.dayId, this.value);
  };
}

export function useDraftEditor(dayId: string): DraftEditor {
  const ops = useStudioOperations();
  const stored = useStudioSelector(({ vault }) => {
    const drafts = vault.value('campDrafts') as Record<string, string> | undefined;
    return typeof drafts?.[dayId] === 'string' ? drafts[dayId] : '';
  });
  const store = useRef<DraftStore | null>(null);
  if (!store.current) {
    store.current = new DraftStore((day, text) => ops.updateCampDraft(day, text));
    store.current.load(dayId, stored);
  }
  const editor = store.current;

  // Another day: write what is pending for the old one, then show the new one.
  useEffect(() => {
    editor.load(dayId, stored);
    return editor.flush;
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only when the day changes
  }, [dayId]);

  // The vault changed under us (a pulled server version, a loaded day): show
  // it, unless the learner typed something newer that is not written yet.
  useEffect(() => {
    if (!editor.isPending() && stored !== editor.lastWritten) editor.load(dayId, stored);
  }, [editor, dayId, stored]);

  useEffect(() => {
    window.addEventListener('pagehide', editor.flush);
    window.addEventListener('beforeunload', editor.flush);
    return () => {
      window.removeEventListener('pagehide', editor.flush);
      window.removeEventListener('beforeunload', editor.flush);
    };
  }, [editor]);

  return editor;
}

/** A value derived from the draft text; the component re-renders only when it changes. */
export function useDraftValue<T>(editor: DraftEditor, derive: (text: string) => T): T {
  const derived = useCallback(() => derive(editor.text()), [editor, derive]);
  return useSyncExternalStore(editor.subscribe, derived, derived);
}
