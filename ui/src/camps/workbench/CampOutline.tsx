// The workbench's left outline: the deliverable, the camp's progress figure
// with its legend, the baseline bar of the camp's main node and the syllabus.
import { memo } from 'react';
import type { CampDefinition } from '../../core/trackView';
import type { SunburstData, Syllabus, SyllabusRow } from '../../core/camps';
import type { CopyTable } from '../../core/copy';
import { cx } from '../../ui';
import { fill } from '../../shell/texts';
import { CampDaySunburst } from '../figure/CampDaySunburst';

export interface BaselineScores {
  baseline: number | null;
  current: number | null;
}

function rowState(row: SyllabusRow, t: Record<string, string>): string {
  if (row.state === 'done') {
    if (row.doneKind === 'reviewed') return t.rowReviewed;
    if (row.doneKind === 'changes_requested') return t.rowTweak;
    if (row.doneKind === 'under_review') return t.rowReviewing;
    return t.rowDone;
  }
  if (row.state === 'draft') return t.rowDraft;
  if (row.state === 'locked') return t.rowLocked;
  return '';
}

const percent = (score: number) => Math.min(96, Math.max(8, score * 100));

function BaselineBar({ scores, t }: { scores: BaselineScores; t: Record<string, string> }) {
  const { baseline, current } = scores;
  const caption =
    baseline !== null && current !== null ? (current - baseline > 0.04 ? t.growthVerified : t.buildingSteadily) : t.verifiedAfterCheck;
  return (
    <div className="wb-baseline">
      <p className="wb-baseline__caption">{t.baselineCaption}</p>
      <div className="wb-baseline__bar" aria-hidden>
        {baseline !== null && <span className="wb-baseline__marker wb-baseline__marker--base" style={{ left: `${percent(baseline)}%` }} />}
        {current !== null && <span className="wb-baseline__marker wb-baseline__marker--now" style={{ left: `${percent(current)}%` }} />}
      </div>
      <p className="wb-baseline__state">
        {caption}
        <span className="visually-hidden">
          {baseline !== null ? ` ${t.baselineMarker} ${Math.round(baseline * 100)}%` : ''}
          {current !== null ? ` ${t.currentMarker} ${Math.round(current * 100)}%` : ''}
        </span>
      </p>
    </div>
  );
}

export interface CampOutlineProps {
  camp: CampDefinition;
  syllabus: Syllabus;
  figure: SunburstData | null;
  activeDay: number;
  greyFigure: boolean;
  scores: BaselineScores;
  copy: CopyTable;
  t: Record<string, string>;
  onSelectDay(day: number): void;
}

function CampOutlineView({ camp, syllabus, figure, activeDay, greyFigure, scores, copy, t, onSelectDay }: CampOutlineProps) {
  const doneText = fill(t.doneOfDays, { done: syllabus.done, days: syllabus.days });
  return (
    <aside className="wb-outline" aria-label={t.outlineLabel}>
      <p className="wb-outline__eyebrow">{copy.graduatingArtifactLabel}</p>
      <p className="wb-outline__deliverable">{camp.finalDeliverable}</p>
      <section className="wb-map" aria-labelledby="wb-map-title">
        <header className="wb-map__header">
          <h2 id="wb-map-title" className="wb-map__title">
            {t.campMap}
          </h2>
          <span className="wb-map__count tabular">{doneText}</span>
        </header>
        {figure && (
          <CampDaySunburst
            data={figure}
            size={172}
            showLabels
            grey={greyFigure}
            hubPrimary={`${syllabus.done}/${syllabus.days}`}
            hubSecondary={t.hubDone}
            onSelectDay={onSelectDay}
            activeDay={activeDay}
            label={t.campMap}
          />
        )}
        <ul className="wb-map__legend">
          <li className="wb-map__legend-item wb-map__legend-item--writing">{t.legendWriting}</li>
          <li className="wb-map__legend-item wb-map__legend-item--submitted">{t.legendSubmitted}</li>
          <li className="wb-map__legend-item wb-map__legend-item--reviewed">{t.legendReviewed}</li>
        </ul>
        <BaselineBar scores={scores} t={t} />
      </section>
      <nav className="wb-syllabus" aria-labelledby="wb-syllabus-title">
        <h2 id="wb-syllabus-title" className="wb-syllabus__title">
          {copy.syllabusHeader} <span className="tabular">{`${syllabus.done}/${syllabus.days}`}</span>
        </h2>
        <ol className="wb-syllabus__list">
          {syllabus.rows.map((row) => {
            const state = rowState(row, t);
            return (
              <li key={row.dayIndex}>
                <button
                  type="button"
                  className={cx('wb-day', row.dayIndex === activeDay && 'wb-day--active', `wb-day--${row.state}`)}
                  aria-current={row.dayIndex === activeDay ? 'step' : undefined}
                  onClick={() => onSelectDay(row.dayIndex)}
                >
                  <span className="wb-day__number tabular">{String(row.dayIndex).padStart(2, '0')}</span>
                  <span className="wb-day__title">{row.title}</span>
                  {row.unread > 0 && <span className="wb-day__dot" role="img" aria-label={t.unreadDot} title={t.unreadDot} />}
                  {state && <span className="wb-day__state">{state}</span>}
                </button>
              </li>
            );
          })}
        </ol>
      </nav>
    </aside>
  );
}

export const CampOutline = memo(CampOutlineView);
