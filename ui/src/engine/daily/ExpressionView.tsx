// "Expression Practice": the day's situation and an editor for the learner's
// own words (the reference wording as placeholder); ⌘/Ctrl+Enter saves.
import { useEffect, useState, type KeyboardEvent } from 'react';
import type { GrowthDay } from '../../core/dailyGrowth';
import { Button, TextField } from '../../ui';
import { fill, type DailyTexts } from './dailyTexts';

interface ExpressionViewProps {
  day: GrowthDay;
  t: DailyTexts;
  saving: boolean;
  privacyBlur: boolean;
  saveKeyLabel: string;
  onSave(text: string): void;
}

export function ExpressionView({ day, t, saving, privacyBlur, saveKeyLabel, onSave }: ExpressionViewProps) {
  const writing = day.writing;
  const saved = writing?.savedText ?? '';
  const [draft, setDraft] = useState(saved);
  // A save (here or on another device) brings the stored text in.
  useEffect(() => setDraft(saved), [saved, writing?.id]);
  if (!writing) return null;

  const save = () => {
    if (!saving) onSave(draft);
  };
  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key === 'Enter' && (e.metaKey || e.ctrlKey)) {
      e.preventDefault();
      save();
    }
  };

  return (
    <article className="task-view" aria-labelledby="expression-heading">
      <p className="task-view__eyebrow">{t.expressionTitle}</p>
      <h2 id="expression-heading" className="task-view__heading">
        {writing.heading}
      </h2>
      <section className="task-view__section">
        <h3>{t.realContext}</h3>
        <p className="task-view__prompt task-view__prompt--pre">{writing.prompt}</p>
      </section>
      <TextField
        label={t.editorLabel}
        multiline
        rows={6}
        value={draft}
        onChange={setDraft}
        onKeyDown={onKeyDown}
        placeholder={writing.example}
        privacyBlurred={privacyBlur}
        description={fill(t.saveShortcut, { key: saveKeyLabel })}
        isDisabled={day.mode === 'history'}
      />
      <div className="task-view__actions">
        <Button variant="primary" busy={saving} isDisabled={saving || day.mode === 'history'} onPress={save}>
          {saved ? t.updatePractice : t.savePractice}
        </Button>
      </div>
    </article>
  );
}
