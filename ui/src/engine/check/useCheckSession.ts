// The check runner's session: started whenever the calibration target
// changes, stepped through the core's state machine, submitted once the
// machine asks for it. A node without questions stays on the overview.
import { useCallback, useEffect, useRef, useState } from 'react';
import { checkSessionStep, sessionAnswers, studioCheckStart, type CheckAction, type CheckSession } from '../../core/discover';
import type { ScenarioCheck } from '../../core/trackView';
import { selectLocale } from '../../shell/store/selectors';
import { shallowEqual, useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { selectScenarioChecks, selectVersionNow } from '../discover/discoverSelectors';

export interface CheckRun {
  session: CheckSession | null;
  questions: ScenarioCheck[];
  error: string | null;
  busy: boolean;
  dispatch(action: CheckAction): void;
  /** Back to the overview; clears the calibration target. */
  leave(): void;
}

export function useCheckSession(saveFailedText: string): CheckRun {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const locale = useStudioSelector(selectLocale);
  const checks = useStudioSelector(selectScenarioChecks);
  const target = useStudioSelector(
    ({ state }) => ({ nodeId: state.calibratingNodeId, axisId: state.calibratingAxisId, scene: state.calibratingScene }),
    shallowEqual,
  );
  const seq = useStudioSelector(({ state }) => state.features.discover.checkSeq);
  const [session, setSession] = useState<CheckSession | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const current = useRef<CheckSession | null>(null);
  current.current = session;

  useEffect(() => {
    setError(null);
    if (!target.nodeId) {
      setSession(null);
      return;
    }
    const now = selectVersionNow({ state: rt.state(), vault: rt.vault, core: rt.core });
    const start = studioCheckStart(rt.core, { nodeId: target.nodeId, scene: target.scene, locale, now });
    if (!start.ok || !start.value.nodeId) {
      setSession(null);
      return;
    }
    let picked = start.value.questionIds.map((id) => checks.get(id)).filter((q): q is ScenarioCheck => !!q);
    if (picked.length === 0) picked = [...checks.values()].filter((q) => q.nodeId === start.value.nodeId).slice(0, 3);
    const questions = picked.map((q) => ({ id: q.id, kind: q.questionKind, optionIds: q.options.map((o) => o.id) }));
    const next = checkSessionStep(rt.core, null, { type: 'start', nodeId: start.value.nodeId, scene: start.value.scene, questions });
    setSession(next.ok ? next.value : null);
    // Any change of the target restarts the runner with a fresh selection.
  }, [target.nodeId, target.axisId, target.scene, seq, checks]);

  const dispatch = useCallback(
    (action: CheckAction) => {
      const before = current.current;
      if (!before || busy) return;
      const stepped = checkSessionStep(rt.core, before, action);
      if (!stepped.ok) return;
      let next = stepped.value;
      if (next.submitRequested && next.nodeId) {
        setBusy(true);
        const result = ops.submitNodeCheck({
          nodeId: next.nodeId,
          scene: next.scene,
          answers: sessionAnswers(next),
          ...(next.reanchorValue !== null ? { graduationFeelSliderU: next.reanchorValue } : {}),
        });
        setBusy(false);
        const after = checkSessionStep(rt.core, next, { type: result.ok ? 'submitted' : 'failed' });
        if (after.ok) next = after.value;
        setError(result.ok ? null : result.error || saveFailedText);
      }
      current.current = next;
      setSession(next);
    },
    [rt.core, ops, busy, saveFailedText],
  );

  const leave = useCallback(() => {
    ops.startNodeCalibration(null);
    setSession(null);
    setError(null);
  }, [ops]);

  const questions = (session?.questions ?? []).map((q) => checks.get(q.id)).filter((q): q is ScenarioCheck => !!q);
  return { session, questions, error, busy, dispatch, leave };
}
