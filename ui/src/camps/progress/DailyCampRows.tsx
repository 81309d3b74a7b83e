// The day's camp tasks in Daily Growth: one row per enrolled camp of the
// active track, not done first; rows done today hide while the list is
// collapsed. Each opens its camp on the day to resume.
import { ChevronRight } from 'lucide-react';
import { campCoreOr } from '../../core/camps';
import { useStudioOperations } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { cx } from '../../ui';
import { timezoneOffsetAt } from '../campsRuntime';
import { useCampView } from '../useCampViews';
import { progressTexts } from './progressTexts';
import './progress.css';

export function DailyCampRows({ dateKey, collapsed, now }: { dateKey: string; collapsed: boolean; now: number }) {
  const t = useTexts(progressTexts);
  const ops = useStudioOperations();
  const rows = useCampView(`daily-rows:${dateKey}`, (core, view) =>
    campCoreOr(core, 'dailyCampRows', {
      runtimes: view.state.features.camps.campEnrollments,
      dateKey,
      timezoneOffset: timezoneOffsetAt(now),
    }, []),
  );
  const shown = collapsed ? rows.filter((r) => !r.doneToday) : rows;
  if (shown.length === 0) return null;
  return (
    <section className="camp-rows" aria-labelledby="camp-rows-title">
      <h3 id="camp-rows-title" className="camp-rows__title">
        {t.campRows}
      </h3>
      <ul className="camp-list">
        {shown.map((row) => (
          <li key={row.campId}>
            <button
              type="button"
              className={cx('camp-row', row.doneToday && 'camp-row--done')}
              onClick={() => ops.openBootcampWorkbench(row.campId, row.resumeDay)}
            >
              <span className="camp-row__title">{row.title}</span>
              <span className="camp-row__meta">
                <span>{fill(t.day, { n: row.resumeDay })}</span>
                {row.unread > 0 && <span className="camp-row__badge">{t.newFeedback}</span>}
                {row.doneToday && <span>{t.doneToday}</span>}
                <ChevronRight aria-hidden size={14} />
              </span>
              <span className="camp-row__day">{row.dayTitle}</span>
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
