// The felt-confidence re-anchoring of a camp retest: five stops with their
// captions; submitting needs a chosen stop.
import { useMemo } from 'react';
import { reanchorStops, type CheckSession } from '../../core/discover';
import { selectLocale } from '../../shell/store/selectors';
import { useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill } from '../../shell/texts';
import { valueOr } from '../../result';
import { Button, cx } from '../../ui';
import type { CheckRun } from './useCheckSession';

export function Reanchor({ run, session, nodeTitle, texts: t }: { run: CheckRun; session: CheckSession; nodeTitle: string; texts: Record<string, string> }) {
  const rt = useStudioRuntime();
  const locale = useStudioSelector(selectLocale);
  const stops = useMemo(() => valueOr(reanchorStops(rt.core, locale), []), [rt.core, locale]);
  return (
    <section className="reanchor" data-testid="camp-graduation-reanchor-view" aria-labelledby="reanchor-question">
      <h2 id="reanchor-question">{fill(t.reanchorQuestion, { title: nodeTitle })}</h2>
      <div className="reanchor__stops" role="radiogroup" aria-labelledby="reanchor-question">
        {stops.map((stop) => (
          <button
            key={stop.value}
            type="button"
            role="radio"
            aria-checked={session.reanchorValue === stop.value}
            className={cx('reanchor__stop', session.reanchorValue === stop.value && 'reanchor__stop--on')}
            onClick={() => run.dispatch({ type: 'reanchor', value: stop.value })}
          >
            {stop.caption}
          </button>
        ))}
      </div>
      {run.error && (
        <p className="check-runner__error" role="alert">
          {run.error}
        </p>
      )}
      <Button variant="primary" isDisabled={session.reanchorValue === null} busy={run.busy} onPress={() => run.dispatch({ type: 'submit' })}>
        {t.reanchorSubmit}
      </Button>
    </section>
  );
}
