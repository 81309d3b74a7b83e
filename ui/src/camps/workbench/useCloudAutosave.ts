// The automatic cloud draft of the mainland workbench: 1800 ms after the last
// change of the text or of any answer, unless exactly these were saved last.
// A failure is shown and not retried until the content changes again; the
// local draft is never touched by it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useStudioOperations } from '../../shell/store/StudioProvider';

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
  /** The exact content; a change schedules a save. */
  content: string;
  enabled: boolean;
  hasText: boolean;
  beforeSave: () => void;
  onConflict: (message: string) => void;
  onError: (message: string) => void;
}): CloudAutosave {
  const ops = useStudioOperations();
  const [status, setStatus] = useState<CloudDraftStatus>('idle');
  const lastSaved = useRef<string | null>(null);
  const latest = useRef(options);
  latest.current = options;

  const save = useCallback(async () => {
    const { campId, day, content, beforeSave, onConflict, onError } = latest.current;
    beforeSave();
    setStatus('saving');
    const result = await ops.saveCampDraftCloud(campId, day);
    if (result.ok) {
      lastSaved.current = content;
      setStatus('saved');
      return;
    }
    const conflict = 'conflict' in result && result.conflict === true;
    setStatus(conflict ? 'conflict' : 'error');
    (conflict ? onConflict : onError)(result.error);
  }, [ops]);

  // A new day starts fresh.
  useEffect(() => {
    lastSaved.current = null;
    setStatus('idle');
  }, [options.campId, options.day]);

  useEffect(() => {
    if (!options.enabled || !options.hasText || options.content === lastSaved.current) return;
    const timer = setTimeout(() => void save(), CLOUD_AUTOSAVE_MS);
    return () => clearTimeout(timer);
  }, [options.enabled, options.hasText, options.content, save]);

  return { status, saveNow: save };
}
