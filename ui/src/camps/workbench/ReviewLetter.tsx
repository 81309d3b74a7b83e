// The coach's review letter of a day, or, without one, the camp's latest letters.
import { memo } from 'react';
import type { FeedbackPreview, ReviewLetter as Letter } from '../../core/camps';
import { fill } from '../../shell/texts';
import { LightMarkdown } from '../markdown/LightMarkdown';

function ReviewLetterView({
  letter,
  recent,
  t,
  formatTime,
  blurred,
}: {
  letter: Letter | null;
  recent: FeedbackPreview[];
  t: Record<string, string>;
  formatTime(value: string | undefined): string;
  blurred: boolean;
}) {
  const privacy = blurred ? { 'data-privacy-blurred': 'true' } : {};
  if (letter) {
    const parts: Array<[string, string | undefined]> = [
      [t.observedFacts, letter.observedFacts],
      [t.keyPattern, letter.keyPattern],
      [t.rewrite, letter.rewrite],
      [t.nextAction, letter.nextAction],
    ];
    return (
      <section className="wb-letter" aria-labelledby="wb-letter-title" {...privacy}>
        <header className="wb-letter__header">
          <h3 id="wb-letter-title">{t.letterTitle}</h3>
          {letter.publishedAt && <time className="wb-letter__time">{formatTime(letter.publishedAt)}</time>}
        </header>
        {parts
          .filter(([, text]) => text && text.trim())
          .map(([title, text]) => (
            <div key={title} className="wb-letter__part">
              <h4>{title}</h4>
              <LightMarkdown text={text!} />
            </div>
          ))}
        {letter.learnerVisibleText && <LightMarkdown text={letter.learnerVisibleText} className="wb-letter__body" />}
      </section>
    );
  }
  if (recent.length === 0) return null;
  return (
    <section className="wb-letter wb-letter--recent" aria-labelledby="wb-recent-title" {...privacy}>
      <h3 id="wb-recent-title">{fill(t.recentFeedback, { n: recent.length })}</h3>
      <ul className="wb-letter__recent">
        {recent.map((f, i) => (
          <li key={String(f.id ?? i)}>
            {f.publishedAt && <time className="wb-letter__time">{formatTime(f.publishedAt)}</time>}
            <p>{f.preview}</p>
          </li>
        ))}
      </ul>
    </section>
  );
}

export const ReviewLetter = memo(ReviewLetterView);
