// The day's progress figure: a ring of done over total (green when all is
// done, the track's orange otherwise; a small stub when nothing is done yet),
// with the day's sentence beside it.
import { arc } from 'd3-shape';
import { fill, type DailyTexts } from './dailyTexts';

const RING = arc<{ endAngle: number }>().innerRadius(30).outerRadius(38).startAngle(0).cornerRadius(4);
const TRACK = RING({ endAngle: 2 * Math.PI }) ?? '';
/** The share drawn when nothing is done, so the ring reads as a ring. */
const STUB = 0.045;

interface DayProgressRingProps {
  done: number;
  total: number;
  isToday: boolean;
  t: DailyTexts;
}

export function DayProgressRing({ done, total, isToday, t }: DayProgressRingProps) {
  const complete = total > 0 && done >= total;
  const share = total > 0 ? Math.min(1, done / total) : 0;
  const shown = RING({ endAngle: 2 * Math.PI * (share > 0 ? share : STUB) }) ?? '';
  const sentence = complete && isToday ? t.ringAllDone : done > 0 ? t.ringSomeDone : t.ringNoneDone;
  return (
    <div className="day-ring">
      <svg className="day-ring__figure" width={84} height={84} viewBox="-42 -42 84 84" role="img" aria-label={fill(t.ringLabel, { done, total })}>
        <path d={TRACK} fill="var(--paper-deep)" />
        <path d={shown} fill={complete ? 'var(--ok)' : 'var(--warn)'} />
        <text className="day-ring__text tabular" textAnchor="middle" dominantBaseline="central" aria-hidden>
          {done}/{total}
        </text>
      </svg>
      <p className="day-ring__sentence">{sentence}</p>
    </div>
  );
}
