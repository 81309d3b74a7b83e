// The automatic cloud draft of the mainland workbench: 1800 ms after the last
// change of the text or of any answer, unless exactly these were saved last.
// A failure is shown and not retried until the content changes again; the
// local draft is never touched by it. Keystrokes only move a timer: nothing
// re-renders until a save starts or ends.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useStudioOperations } from '../../shell/store/StudioProvider';
import type { DraftEditor } from './useDraftEditor';

export const CLOUD_AUTOSAVE_MS = 1800;

export type CloudDraftStatus = 'idle' | 'saving' | 'saved' | 'conflict' | 'error';

export interface CloudAutosave {
  status: CloudDraftStatus;
  /** Saves now (the "Save Cloud" button and the retry of a failed save). */
  saveNow(): Promise<void>;
}

export function useCloudAutosave(options: {
  campId: string;
  day: number;
  editor: DraftEditor;
  /** The form answers as text; a change schedules a save like an edit does. */
  answers: string;
  /** Whether anything besides the main text holds text. */
  answersHaveText: boolean;
  enabled: boolean;
  onConflict: (message: string) => void;
}): CloudAutosave {
  const ops = useStudioOperations();
  const [status, setStatus] = useState<CloudDraftStatus>('idle');
  const lastSaved = useRef<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef(options);
  latest.current = options;

  const content = () => `${latest.current.editor.text()}\u0000${latest.current.answers}`;

  const save = useCallback(async () => {
    const { campId, day, editor, onConflict } = latest.current;
    editor.flush();
    const saving = content();
    setStatus('saving');
    const result = await ops.saveCampDraftCloud(campId, day);
    if (result.ok) {
      lastSaved.current = saving;
      setStatus('saved');
      return;
    }
    const conflict = 'conflict' in result && result.conflict === true;
    setStatus(conflict ? 'conflict' : 'error');
    if (conflict) onConflict(result.error);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- reads the latest options
  }, [ops]);

  const schedule = useCallback(() => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    const { enabled, editor, answersHaveText } = latest.current;
    if (!enabled || (editor.text().trim() === '' && !answersHaveText) || content() === lastSaved.current) return;
    timer.current = setTimeout(() => void save(), CLOUD_AUTOSAVE_MS);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- reads the latest options
  }, [save]);

  // A new day starts fresh.
  useEffect(() => {
    lastSaved.current = null;
    setStatus('idle');
  }, [options.campId, options.day]);

  useEffect(() => options.editor.onEdit(schedule), [options.editor, schedule]);
  useEffect(() => {
    schedule();
    return () => {
      if (timer.current) clearTimeout(timer.current);
    };
  }, [schedule, options.answers, options.enabled, options.answersHaveText]);

  return { status, saveNow: save };
}
