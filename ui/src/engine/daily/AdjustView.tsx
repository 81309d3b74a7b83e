// Adjusting the day's focus: follow the growth map's recommendation or pick
// a pillar; both switch the focus and return to the reading.
import { Compass } from 'lucide-react';
import type { GrowthAxis, GrowthDay } from '../../core/dailyGrowth';
import { Button, cx } from '../../ui';
import { fill, type DailyTexts } from './dailyTexts';

interface AdjustViewProps {
  day: GrowthDay;
  axes: GrowthAxis[];
  t: DailyTexts;
  busy: boolean;
  onChoose(axisId: string | null): void;
}

export function AdjustView({ day, axes, t, busy, onChoose }: AdjustViewProps) {
  // A past day of the backend's history keeps the focus it had.
  const locked = day.backendMode && !day.isToday;
  const current = day.focusAxis?.id;
  return (
    <article className="task-view" aria-labelledby="adjust-heading">
      <p className="task-view__eyebrow">{day.planTitle ?? ''}</p>
      <h2 id="adjust-heading" className="task-view__heading">
        {t.adjustTitle}
      </h2>
      {locked && <p className="task-view__note">{t.adjustDisabled}</p>}
      <Button
        variant={day.followsMap ? 'primary' : 'secondary'}
        icon={Compass}
        isDisabled={locked || busy}
        aria-pressed={day.followsMap}
        onPress={() => onChoose(null)}
      >
        {t.followMap}
        {day.priorityAxis && <span className="adjust__hint">{fill(t.followMapHint, { title: day.priorityAxis.title })}</span>}
      </Button>
      <ul className="adjust__axes" aria-label={t.adjustTitle}>
        {axes.map((axis) => (
          <li key={axis.id}>
            <Button
              variant="quiet"
              className={cx('adjust__axis', axis.id === current && !day.followsMap && 'adjust__axis--current')}
              aria-pressed={axis.id === current && !day.followsMap}
              isDisabled={locked || busy}
              onPress={() => onChoose(axis.id)}
            >
              <span className="adjust__axis-title">{axis.title}</span>
              {axis.summary && <span className="adjust__axis-summary">{axis.summary}</span>}
            </Button>
          </li>
        ))}
      </ul>
    </article>
  );
}
