// "Today's Plan": the enrolled camps, the short read, the expression and the
// explore set, each a row that opens its task. On today, finished rows fold
// away behind a count; when all are done a closing card takes their place.
import { BookOpen, CheckCircle2, Compass, NotebookPen, PenLine, SlidersHorizontal, Tent } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { Button as AriaButton } from 'react-aria-components';
import type { DailyCampRow } from '../../core/camps';
import type { GrowthDay } from '../../core/dailyGrowth';
import { Button, cx } from '../../ui';
import { fill, type DailyTexts } from './dailyTexts';

export type TaskView = 'reading' | 'expression' | 'explore';

interface Row {
  key: string;
  icon: typeof BookOpen;
  title: string;
  detail?: string;
  meta: string;
  done: boolean;
  open(): void;
}

interface PlanListProps {
  day: GrowthDay;
  camps: DailyCampRow[];
  t: DailyTexts;
  onOpen(view: TaskView): void;
  onOpenCamp(campId: string): void;
  onAdjust(): void;
  onRecords(): void;
}

function rowsOf({ day, camps, t, onOpen, onOpenCamp }: PlanListProps): Row[] {
  const minutes = (m: number) => fill(t.rowMinutes, { m });
  return [
    ...camps.map((camp) => ({
      key: `camp-${camp.campId}`,
      icon: Tent,
      title: camp.title,
      detail: camp.dayTitle ? `Day ${camp.resumeDay} · ${camp.dayTitle}` : undefined,
      meta: camp.doneToday ? t.rowDone : '',
      done: camp.doneToday,
      open: () => onOpenCamp(camp.campId),
    })),
    {
      key: 'reading',
      icon: BookOpen,
      title: t.readingRow,
      detail: day.reading?.shortTitle,
      meta: day.progress.readingDone ? t.rowDone : minutes(day.reading?.minutes ?? 3),
      done: day.progress.readingDone,
      open: () => onOpen('reading'),
    },
    {
      key: 'expression',
      icon: PenLine,
      title: t.writingRow,
      detail: day.writing?.shortTitle,
      meta: day.progress.writingDone ? t.rowDone : minutes(day.writing?.minutes ?? 4),
      done: day.progress.writingDone,
      open: () => onOpen('expression'),
    },
    {
      key: 'explore',
      icon: Compass,
      title: t.exploreRow,
      detail: fill(t.exploreRowCount, { n: day.explore.count, target: day.explore.target }),
      meta: day.explore.done ? t.rowDone : t.exploreMinutes,
      done: day.explore.done,
      open: () => onOpen('explore'),
    },
  ];
}

function TaskRow({ row }: { row: Row }) {
  const Icon = row.done ? CheckCircle2 : row.icon;
  return (
    <li>
      <AriaButton className={cx('plan-row', row.done && 'plan-row--done')} onPress={row.open}>
        <Icon aria-hidden size={18} className="plan-row__icon" />
        <span className="plan-row__text">
          <span className="plan-row__title">{row.title}</span>
          {row.detail && <span className="plan-row__detail">{row.detail}</span>}
        </span>
        <span className="plan-row__meta tabular">{row.meta}</span>
      </AriaButton>
    </li>
  );
}

export function PlanList(props: PlanListProps) {
  const { day, t, onAdjust, onRecords } = props;
  const [showDone, setShowDone] = useState(false);
  const rows = rowsOf(props);
  const done = rows.filter((r) => r.done);
  const open = rows.filter((r) => !r.done);
  // Folding is for today; other days show every row as it stands.
  const fold = day.isToday && done.length > 0;
  const shown = fold ? open : rows;

  let folded: ReactNode = null;
  if (fold) {
    folded = (
      <div className="plan-folded">
        <span>{fill(t.foldedDone, { n: done.length })}</span>
        <Button variant="quiet" size="sm" aria-expanded={showDone} onPress={() => setShowDone((v) => !v)}>
          {showDone ? t.hide : t.show}
        </Button>
      </div>
    );
  }

  return (
    <section className="plan-list" aria-labelledby="plan-list-title">
      <header className="plan-list__header">
        <h2 id="plan-list-title" className="plan-list__title">
          {t.planTitle}
        </h2>
        <span className="plan-list__badge" data-testid="global-daily-cap-badge">
          {t.budgetBadge}
        </span>
        <Button variant="quiet" size="sm" icon={SlidersHorizontal} onPress={onAdjust}>
          {t.adjustPlan}
        </Button>
      </header>
      {fold && open.length === 0 && (
        <div className="plan-cleared" role="status">
          <CheckCircle2 aria-hidden size={20} />
          {t.queueCleared}
        </div>
      )}
      {shown.length > 0 && (
        <ul className="plan-list__rows">
          {shown.map((row) => (
            <TaskRow key={row.key} row={row} />
          ))}
        </ul>
      )}
      {folded}
      {fold && showDone && (
        <ul className="plan-list__rows plan-list__rows--done">
          {done.map((row) => (
            <TaskRow key={row.key} row={row} />
          ))}
        </ul>
      )}
      <Button variant="quiet" icon={NotebookPen} className="plan-list__journal" onPress={onRecords}>
        {t.journalLink}
      </Button>
    </section>
  );
}
