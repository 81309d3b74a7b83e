// The homework editor's text: kept in the component while the learner types
// (so a keystroke costs one small render, however long the draft), written
// into the vault a moment after typing pauses and whenever something else
// needs the latest text (submit, save, export, the coach, leaving the day).
import { useCallback, useEffect, useRef, useState } from 'react';
import { useStudioOperations, useStudioSelector } from '../../shell/store/StudioProvider';

/** How long typing may pause before the text goes into the vault document. */
export const DRAFT_TO_VAULT_MS = 250;

export interface DraftEditor {
  text: string;
  setText(text: string): void;
  /** Writes a pending text into the vault now. */
  flush(): void;
  /** Counts edits, so that consent and other one-turn choices can reset on any edit. */
  editCount: number;
}

export function useDraftEditor(dayId: string): DraftEditor {
  const ops = useStudioOperations();
  const stored = useStudioSelector(({ vault }) => {
    const drafts = vault.value('campDrafts') as Record<string, string> | undefined;
    return typeof drafts?.[dayId] === 'string' ? drafts[dayId] : '';
  });
  const [text, setLocal] = useState(stored);
  const [editCount, setEditCount] = useState(0);
  const pending = useRef<{ dayId: string; text: string } | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const lastWritten = useRef(stored);

  const flush = useCallback(() => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    const next = pending.current;
    pending.current = null;
    if (next) {
      lastWritten.current = next.text;
      ops.updateCampDraft(next.dayId, next.text);
    }
  }, [ops]);

  // Another day: write what is pending for the old one, then show the new one.
  useEffect(() => {
    setLocal(stored);
    lastWritten.current = stored;
    return flush;
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only when the day changes
  }, [dayId]);

  // The vault changed under us (a pulled server version, a loaded day): show it,
  // unless the learner has typed something newer that is not written yet.
  useEffect(() => {
    if (pending.current === null && stored !== lastWritten.current) {
      lastWritten.current = stored;
      setLocal(stored);
    }
  }, [stored]);

  useEffect(() => {
    const onHide = () => flush();
    window.addEventListener('pagehide', onHide);
    window.addEventListener('beforeunload', onHide);
    return () => {
      window.removeEventListener('pagehide', onHide);
      window.removeEventListener('beforeunload', onHide);
    };
  }, [flush]);

  const setText = useCallback(
    (next: string) => {
      setLocal(next);
      setEditCount((n) => n + 1);
      pending.current = { dayId, text: next };
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(flush, DRAFT_TO_VAULT_MS);
    },
    [dayId, flush],
  );

  return { text, setText, flush, editCount };
}
