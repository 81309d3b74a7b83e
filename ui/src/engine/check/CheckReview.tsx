// The result review: per question its badge, the key moves hit or missed and
// the traps chosen, each with feedback, and the coach's takeaway; after a
// camp retest also the graduation summary (before and after).
import { useEffect, useMemo, useRef } from 'react';
import { sessionAnswers, studioCheckReview, studioGraduationSummary, type CheckSession, type GrowthMapModel } from '../../core/discover';
import { selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill } from '../../shell/texts';
import { valueOr } from '../../result';
import { Button, cx } from '../../ui';
import { openCamp } from '../map/leadActions';

export interface CheckReviewProps {
  session: CheckSession;
  map: GrowthMapModel | null;
  texts: Record<string, string>;
  onOverview(): void;
}

export function CheckReview({ session, map, texts: t, onOverview }: CheckReviewProps) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const locale = useStudioSelector(selectLocale);
  const retest = session.scene === 'camp_retest';
  const node = map?.nodes.find((n) => n.id === session.nodeId) ?? null;
  const review = useMemo(
    () =>
      valueOr(
        studioCheckReview(rt.core, { questionIds: session.questions.map((q) => q.id), answers: sessionAnswers(session), locale }),
        [],
      ),
    [rt.core, session, locale],
  );
  const graduation = useMemo(
    () => (retest && session.nodeId ? valueOr(studioGraduationSummary(rt.core, session.nodeId), null) : null),
    [rt.core, retest, session.nodeId],
  );
  const camp = node?.mountedPrograms[0]?.programSlug ?? map?.matchedCamp?.id ?? null;
  const toMap = () => ops.setDiscoverTab('map', node?.pillarId ?? null);
  const heading = useRef<HTMLHeadingElement>(null);
  // The review replaces the runner that held the focus: its heading takes it.
  useEffect(() => heading.current?.focus(), []);

  return (
    <section className="check-review" data-testid="v3-quiz-result-review" aria-labelledby="check-review-title">
      <header>
        <h2 id="check-review-title" tabIndex={-1} ref={heading}>{retest ? t.resultRetest : t.resultDone}</h2>
        <p>
          {node?.title ?? ''} · {t.breakdown}
        </p>
      </header>
      {graduation && (
        <div className="graduation-card" data-testid="camp-graduation-summary-card">
          <h3>{fill(t.gradTitle, { title: node?.title ?? '' })}</h3>
          <p className="tabular">
            {t.before} {graduation.beforeText ?? '—'} → {t.after} {graduation.afterText ?? '—'}
            {graduation.deltaText ? ` (${graduation.deltaText})` : ''}
          </p>
          <p>{t.gradText}</p>
          <div className="check-review__actions">
            <Button variant="primary" onPress={toMap}>
              {t.returnMap}
            </Button>
            <Button variant="quiet" onPress={onOverview}>
              {t.backToChecks}
            </Button>
          </div>
        </div>
      )}
      <ol className="review-list">
        {review.map((q) => (
          <li key={q.questionId} className="review-item">
            <p className="review-item__kind">
              Q{q.number} · {q.kindLabel}
            </p>
            <p className="review-item__prompt">{q.prompt}</p>
            <span className={cx('badge', `badge--${q.badge.tone}`)}>{q.badge.text}</span>
            <ul className="review-item__options">
              {q.options.map((o) => (
                <li key={o.id} className={cx('review-option', `review-option--${o.status}`)}>
                  <p>
                    <strong>{o.statusText}</strong> {o.letter}. {o.label}
                  </p>
                  <p className="review-option__feedback">{o.feedback}</p>
                </li>
              ))}
            </ul>
            {q.takeaway && (
              <p className="review-item__takeaway">
                {t.coachInsight}
                {q.takeaway}
              </p>
            )}
          </li>
        ))}
      </ol>
      <div className="check-review__actions">
        <Button variant="quiet" onPress={onOverview}>
          {t.moreTopics}
        </Button>
        <Button variant="primary" onPress={toMap}>
          {retest ? t.viewShift : t.viewOnMap}
        </Button>
        {!retest && camp && (
          <Button variant="secondary" onPress={() => openCamp(rt, camp)}>
            {t.practiceCamp}
          </Button>
        )}
      </div>
    </section>
  );
}
