// One question at a time: header, kind badge, position, lettered options
// (a single choice replaces, a multi choice toggles), the hint and confirm.
// Keys a–e / 1–5 pick and Enter confirms, outside text fields and dialogs.
import { useEffect, useRef } from 'react';
import type { CheckSession } from '../../core/discover';
import type { ScenarioCheck } from '../../core/trackView';
import { fill } from '../../shell/texts';
import { Button, cx } from '../../ui';
import { dialogOpen, isTextEntry } from '../explore/exploreKeys';
import type { CheckRun } from './useCheckSession';

const LETTERS = 'ABCDEFGH';

export interface CheckRunnerProps {
  run: CheckRun;
  session: CheckSession;
  question: ScenarioCheck;
  header: string;
  texts: Record<string, string>;
}

export function CheckRunner({ run, session, question, header, texts: t }: CheckRunnerProps) {
  const multi = question.questionKind === 'multi_choice';
  const last = session.index === session.questions.length - 1;
  const retest = session.scene === 'camp_retest';
  const prompt = useRef<HTMLHeadingElement>(null);

  // Each new question takes the focus, so screen readers read it and keys start fresh.
  useEffect(() => prompt.current?.focus(), [question.id]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.metaKey || e.ctrlKey || e.altKey || e.defaultPrevented || isTextEntry(e.target) || dialogOpen()) return;
      if (!/^[a-eA-E1-5]$/.test(e.key) && e.key !== 'Enter') return;
      // Enter on a focused button presses that button instead.
      if (e.key === 'Enter' && (e.target as Element | null)?.closest?.('button, a')) return;
      e.preventDefault();
      run.dispatch({ type: 'key', key: e.key });
    };
    // Heard before the focused control: the tab list would otherwise keep Enter to itself.
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [run.dispatch]);

  return (
    <section className="check-runner" aria-labelledby="check-question-prompt">
      <header className="check-runner__head">
        <p className="check-runner__context">{header}</p>
        <span className="badge">{multi ? t.multi : t.single}</span>
        <span className="check-runner__position tabular" aria-label={fill(t.position, { i: session.index + 1, n: session.questions.length })}>
          {session.index + 1}/{session.questions.length}
        </span>
      </header>
      <p className="check-runner__scenario">{question.scenario}</p>
      <h2 id="check-question-prompt" className="check-runner__prompt" tabIndex={-1} ref={prompt}>
        {question.prompt}
      </h2>
      <div className="check-options" role="group" aria-label={t.options}>
        {question.options.map((o, i) => {
          const chosen = session.selection.includes(o.id);
          return (
            <button
              key={o.id}
              type="button"
              className={cx('check-option', chosen && 'check-option--chosen')}
              aria-pressed={chosen}
              onClick={() => run.dispatch({ type: 'select', optionId: o.id })}
            >
              <span className="check-option__letter" aria-hidden>
                {LETTERS[i]}
              </span>
              <span>{o.label}</span>
            </button>
          );
        })}
      </div>
      <p className="check-runner__hint">{multi ? t.multiHint : t.singleHint}</p>
      {run.error && (
        <p className="check-runner__error" role="alert">
          {run.error}
        </p>
      )}
      <div className="check-runner__actions">
        <Button variant="quiet" onPress={run.leave}>
          {t.allTopics}
        </Button>
        <Button variant="primary" isDisabled={session.selection.length === 0} busy={run.busy} onPress={() => run.dispatch({ type: 'confirm' })}>
          {!last ? t.next : retest ? t.toReanchor : t.finish}
        </Button>
      </div>
    </section>
  );
}
