// "Short Read & Check": the day's reading, the takeaway, a scenario with
// options A–D and, once chosen, the learner's choice against the reference
// response and the principle behind it.
import { useState } from 'react';
import { Radio, RadioGroup } from 'react-aria-components';
import type { GrowthDay } from '../../core/dailyGrowth';
import { Button, cx } from '../../ui';
import type { DailyTexts } from './dailyTexts';

const LETTERS = ['A', 'B', 'C', 'D', 'E', 'F'];

interface ReadingViewProps {
  day: GrowthDay;
  t: DailyTexts;
  saving: boolean;
  privacyBlur: boolean;
  onChoose(choiceIndex: number): void;
  onNext(): void;
}

export function ReadingView({ day, t, saving, privacyBlur, onChoose, onNext }: ReadingViewProps) {
  const reading = day.reading;
  const [picked, setPicked] = useState<string | null>(null);
  if (!reading) return null;
  const chosen = reading.chosenIndex;
  const options = reading.options;

  return (
    <article className="task-view" aria-labelledby="reading-heading">
      <p className="task-view__eyebrow">
        {t.readingTitle} · {day.focusAxis?.shortLabel ?? ''}
      </p>
      <h2 id="reading-heading" className="task-view__heading">
        {reading.heading}
      </h2>
      {reading.paragraphs.map((p, i) => (
        <p key={i} className="task-view__paragraph">
          {p}
        </p>
      ))}
      {reading.takeaway && (
        <aside className="task-view__takeaway" aria-label={t.coreTakeaway}>
          <h3>{t.coreTakeaway}</h3>
          <p>{reading.takeaway}</p>
        </aside>
      )}

      <section className="task-view__section">
        <h3>{t.scenarioDeduction}</h3>
        <p className="task-view__prompt">{reading.prompt}</p>
        {chosen === null ? (
          <>
            <RadioGroup
              className="choice-group"
              aria-label={t.scenarioDeduction}
              value={picked}
              onChange={setPicked}
              isDisabled={saving}
            >
              {options.map((o, i) => (
                <Radio key={i} value={String(i)} className="choice">
                  <span className="choice__letter" aria-hidden>
                    {LETTERS[i]}
                  </span>
                  <span className="choice__text">{o.text}</span>
                </Radio>
              ))}
            </RadioGroup>
            <Button variant="primary" isDisabled={picked === null || saving} busy={saving} onPress={() => picked !== null && onChoose(Number(picked))}>
              {t.confirmChoice}
            </Button>
          </>
        ) : (
          <ChosenAnswer day={day} t={t} privacyBlur={privacyBlur} onNext={onNext} />
        )}
      </section>
    </article>
  );
}

function ChosenAnswer({ day, t, privacyBlur, onNext }: { day: GrowthDay; t: DailyTexts; privacyBlur: boolean; onNext(): void }) {
  const reading = day.reading!;
  const chosen = reading.chosenIndex!;
  const isReference = chosen === reading.reference;
  const option = (i: number) => reading.options[i]?.text ?? '';
  return (
    <div className="answer" role="status">
      <p className="answer__done">{t.stepCompleted}</p>
      <div className={cx('answer__block', isReference && 'answer__block--ok')} data-privacy-blurred={privacyBlur ? 'true' : undefined}>
        <h4>{isReference ? t.yourChoiceRecommended : t.yourChoice}</h4>
        <p>
          <span className="choice__letter">{LETTERS[chosen]}</span> {option(chosen)}
        </p>
      </div>
      {!isReference && (
        <div className="answer__block answer__block--ok">
          <h4>{t.recommendedResponse}</h4>
          <p>
            <span className="choice__letter">{LETTERS[reading.reference]}</span> {option(reading.reference)}
          </p>
        </div>
      )}
      {reading.feedback && (
        <div className="answer__block">
          <h4>{t.underlyingPrinciple}</h4>
          <p>{reading.feedback}</p>
        </div>
      )}
      {day.mode !== 'history' && (
        <Button variant="primary" onPress={onNext}>
          {t.nextExpression}
        </Button>
      )}
    </div>
  );
}
