// The journal of a day and the completed records: the backend's history in
// backend mode, else the vault's growth records, newest first.
import { useEffect, useState } from 'react';
import type { GrowthDay, GrowthRecordItem } from '../../core/dailyGrowth';
import { Button, TextField } from '../../ui';
import { fill, type DailyTexts } from './dailyTexts';

const NOTE_SAVED_MS = 2000;
const LETTERS = ['A', 'B', 'C', 'D'];

interface RecordsViewProps {
  day: GrowthDay;
  records: GrowthRecordItem[];
  t: DailyTexts;
  saving: boolean;
  privacyBlur: boolean;
  onSaveNote(text: string): Promise<boolean>;
}

function recordLabel(t: DailyTexts, kind: GrowthRecordItem['kind']): string {
  if (kind === 'expression') return t.recordExpression;
  if (kind === 'discovery-note') return t.recordNote;
  return t.recordReading;
}

export function RecordsView({ day, records, t, saving, privacyBlur, onSaveNote }: RecordsViewProps) {
  const stored = day.note ?? '';
  const [note, setNote] = useState(stored);
  const [savedShown, setSavedShown] = useState(false);
  useEffect(() => setNote(stored), [stored, day.dateKey]);
  useEffect(() => {
    if (!savedShown) return;
    const timer = setTimeout(() => setSavedShown(false), NOTE_SAVED_MS);
    return () => clearTimeout(timer);
  }, [savedShown]);

  // Another day shows its own records; today shows the whole history.
  const shown = day.isToday ? records : records.filter((r) => r.dateKey === day.dateKey);
  const history = day.mode === 'history';

  return (
    <article className="task-view" aria-labelledby="records-heading">
      {history && <p className="task-view__banner">{t.historyDay}</p>}
      {!history && (
        <section className="task-view__section">
          <h2 id="records-heading" className="task-view__heading">
            {t.journalTitle}
          </h2>
          <TextField label={t.journalLabel} multiline rows={4} value={note} onChange={setNote} privacyBlurred={privacyBlur} />
          <div className="task-view__actions">
            <Button
              variant="primary"
              busy={saving}
              isDisabled={saving}
              onPress={async () => {
                if (await onSaveNote(note)) setSavedShown(true);
              }}
            >
              {t.saveNote}
            </Button>
            <span className="task-view__saved" role="status">
              {savedShown ? t.noteSaved : ''}
            </span>
          </div>
        </section>
      )}
      <section className="task-view__section" aria-labelledby="completed-records-heading">
        <h3 id={history ? 'records-heading' : 'completed-records-heading'}>{t.completedRecords}</h3>
        {shown.length === 0 ? (
          <p className="task-view__note">{t.noRecords}</p>
        ) : (
          <ol className="records">
            {shown.map((r, i) => (
              <li key={`${r.dateKey}:${r.taskId}:${r.kind}:${i}`} className="record">
                <div className="record__head">
                  <span className="record__label">{recordLabel(t, r.kind)}</span>
                  <time className="record__date tabular" dateTime={r.dateKey}>
                    {r.dateKey}
                  </time>
                </div>
                {r.title && <p className="record__title">{r.title}</p>}
                {r.text && (
                  <p className="record__text" data-privacy-blurred={privacyBlur ? 'true' : undefined}>
                    {r.text}
                  </p>
                )}
                {r.choiceIndex !== null && r.kind === 'reading' && (
                  <p className="record__text">{fill(t.recordChoice, { letter: LETTERS[r.choiceIndex] ?? String(r.choiceIndex + 1) })}</p>
                )}
              </li>
            ))}
          </ol>
        )}
      </section>
    </article>
  );
}
