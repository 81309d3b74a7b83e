// The post-camp maintenance check-ins of the active track (day 14, 35 and 78
// after graduation): the list by due date and the selected one's reflection.
import { useEffect, useState } from 'react';
import { campCoreOr, type ReviewListEntry } from '../../core/camps';
import { useStudioOperations } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, Notice } from '../../ui';
import { useCampView } from '../useCampViews';
import { progressTexts } from './progressTexts';
import './progress.css';

export function PostCampReviews({ todayKey }: { todayKey: string }) {
  const t = useTexts(progressTexts);
  const ops = useStudioOperations();
  const [chosen, setChosen] = useState<string | undefined>(undefined);
  const list = useCampView(`reviews:${todayKey}:${chosen ?? ''}`, (core) =>
    campCoreOr(core, 'postCampReviews', { todayKey, chosenId: chosen }, {
      reviews: [],
      selectedId: null,
    }),
  );
  const selected = list.reviews.find((r) => r.id === list.selectedId) ?? null;
  const [text, setText] = useState('');
  const [result, setResult] = useState<{ tone: 'ok' | 'error'; text: string } | null>(null);
  useEffect(() => {
    setText(selected?.reflection ?? '');
    setResult(null);
  }, [selected?.id, selected?.reflection]);

  if (list.reviews.length === 0) return null;
  const stateText = (r: ReviewListEntry) => (r.state === 'done' ? t.reviewDone : r.state === 'due' ? t.reviewDue : r.dueDateKey);
  const save = () => {
    if (!selected) return;
    const done = ops.completePostCampReview(selected.id, text);
    setResult(done.ok ? { tone: 'ok', text: done.synced ? t.reviewSavedSynced : t.reviewSavedLocal } : { tone: 'error', text: done.error });
  };
  return (
    <section className="reviews" aria-labelledby="reviews-title">
      <h3 id="reviews-title" className="camp-rows__title">
        {t.maintenanceTitle}
      </h3>
      <ul className="reviews__list">
        {list.reviews.map((r) => (
          <li key={r.id}>
            <button type="button" className="reviews__item" aria-pressed={r.id === list.selectedId} onClick={() => setChosen(r.id)}>
              <span>{`${r.campTitle} · D${r.milestoneDay}`}</span>
              <span className={`reviews__state reviews__state--${r.state}`}>{stateText(r)}</span>
            </button>
          </li>
        ))}
      </ul>
      {selected && (
        <div className="reviews__card">
          <p className="archive__eyebrow">{fill(t.reviewHeading, { n: selected.milestoneDay })}</p>
          <h4>{selected.campTitle}</h4>
          <p className="archive__eyebrow">{fill(t.reviewScheduled, { date: selected.dueDateKey })}</p>
          <h4>{t.reviewPrompt}</h4>
          <p>{selected.prompt}</p>
          <label className="visually-hidden" htmlFor="review-text">
            {t.reviewPrompt}
          </label>
          <textarea id="review-text" rows={4} value={text} placeholder={t.reviewPlaceholder} onChange={(e) => setText(e.target.value)} />
          <div>
            <Button variant="primary" isDisabled={!text.trim()} onPress={save}>
              {selected.completedAt ? t.reviewUpdate : t.reviewSave}
            </Button>
          </div>
          {result && <Notice tone={result.tone}>{result.text}</Notice>}
        </div>
      )}
    </section>
  );
}
