// The week strip: Monday first, a dot on each day with a record, previous
// and next week, and the month button that returns to the current week.
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { Button, IconButton, cx } from '../../ui';
import type { GrowthWeek } from '../../core/dailyGrowth';
import { fill, type DailyTexts } from './dailyTexts';

interface WeekStripProps {
  week: GrowthWeek;
  selected: string;
  t: DailyTexts;
  onSelect(dateKey: string): void;
  onWeek(anchor: string): void;
}

function monthLabel(t: DailyTexts, dateKey: string): string {
  const [year, month] = dateKey.split('-').map(Number);
  return fill(t.monthLabel, { year, month, monthName: t.monthNames[month - 1] ?? '' });
}

function dayLabel(t: DailyTexts, dateKey: string): string {
  const [, month, day] = dateKey.split('-').map(Number);
  return fill(t.dayLabel, { month, day, monthName: t.monthNames[month - 1] ?? '' });
}

export function WeekStrip({ week, selected, t, onSelect, onWeek }: WeekStripProps) {
  return (
    <nav className="week-strip" aria-label={monthLabel(t, week.days[3]?.dateKey ?? week.weekStart)}>
      <IconButton icon={ChevronLeft} label={t.previousWeek} onPress={() => onWeek(week.previousWeekStart)} />
      <ol className="week-strip__days">
        {week.days.map((d) => {
          const label = [dayLabel(t, d.dateKey), d.isToday ? t.todayMark : '', d.marked ? t.dayMarked : '']
            .filter(Boolean)
            .join(' · ');
          return (
            <li key={d.dateKey}>
              <Button
                variant="quiet"
                className={cx('week-day', d.dateKey === selected && 'week-day--selected', d.isToday && 'week-day--today')}
                aria-pressed={d.dateKey === selected}
                isDisabled={d.isFuture}
                onPress={() => onSelect(d.dateKey)}
              >
                {/* Read as the full date (which holds the day's number shown); seen as weekday and number. */}
                <span className="visually-hidden">{label}</span>
                <span className="week-day__name" aria-hidden>
                  {t.weekdays[d.weekday]}
                </span>
                <span className="week-day__number tabular" aria-hidden>
                  {d.day}
                </span>
                <span className={cx('week-day__dot', d.marked && 'week-day__dot--on')} aria-hidden />
              </Button>
            </li>
          );
        })}
      </ol>
      <IconButton icon={ChevronRight} label={t.nextWeek} onPress={() => onWeek(week.nextWeekStart)} />
      <Button variant="quiet" size="sm" isDisabled={week.containsToday} onPress={() => onWeek('')}>
        {monthLabel(t, week.days[3]?.dateKey ?? week.weekStart)}
        <span className="visually-hidden"> · {t.backToThisWeek}</span>
      </Button>
    </nav>
  );
}
