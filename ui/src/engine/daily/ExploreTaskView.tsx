// The explore task: today's explore answers against the set of ten, and the
// way back to the cards.
import { Compass } from 'lucide-react';
import type { GrowthDay } from '../../core/dailyGrowth';
import { Button, ProgressBar } from '../../ui';
import type { DailyTexts } from './dailyTexts';

export function ExploreTaskView({ day, t, onGo }: { day: GrowthDay; t: DailyTexts; onGo(): void }) {
  const { count, target } = day.explore;
  const shown = Math.min(count, target);
  const percent = target > 0 ? (100 * shown) / target : 0;
  return (
    <article className="task-view" aria-labelledby="explore-heading">
      <h2 id="explore-heading" className="task-view__heading">
        {t.exploreTitle}
      </h2>
      <ProgressBar label={t.exploreProgress} value={percent} valueText={`${shown} / ${target}`} barPercent={percent} />
      <div className="task-view__actions">
        <Button variant="primary" icon={Compass} onPress={onGo}>
          {t.goExplore}
        </Button>
      </div>
    </article>
  );
}
