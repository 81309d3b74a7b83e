// "Today's Priority Focus": the daily practice plan's primary slot (the
// backend's once a sync brought one).
import { Target } from 'lucide-react';
import type { DailyPracticePlan } from '../../core/dailyGrowth';
import { fill, type DailyTexts } from './dailyTexts';

export function PriorityFocusCard({ plan, t }: { plan: DailyPracticePlan; t: DailyTexts }) {
  const slot = plan.primarySlot;
  if (!slot) return null;
  // The node title leads; slot titles that already name the node are not repeated after it.
  const heading = slot.nodeTitle && slot.title.includes(slot.nodeTitle) ? slot.title : [slot.nodeTitle, slot.title].filter(Boolean).join(' · ');
  return (
    <section className="focus-card" data-testid="daily-v2-guidance-card" aria-labelledby="focus-card-title">
      <header className="focus-card__header">
        <Target aria-hidden size={16} />
        <h2 id="focus-card-title" className="focus-card__title">
          {t.focusTitle}
        </h2>
        <span className="focus-card__minutes tabular">{fill(t.focusMinutes, { m: slot.estimatedMinutes })}</span>
      </header>
      <p className="focus-card__slot">{heading}</p>
      {slot.coachingAnchor && <p className="focus-card__anchor">{slot.coachingAnchor}</p>}
    </section>
  );
}
