// The dual-ring rose: per pillar a wedge to the daily feel (dashed orange)
// and one to the scenario check (green), the comparison dot, and an outer
// ring of one cell per scenario. The geometry (angles, radii, tones) comes
// from the core's layout; the shapes are drawn with d3-shape. Sectors are
// buttons: click, Enter or Space selects a pillar, again clears it.
// The words (pillar labels, the centre's count and caption) are HTML laid
// over the drawing at the same points and scale: WebKit restyles and lays out
// SVG text again on every change elsewhere in the page (an explore answer),
// which costs more than the rest of that frame; HTML text does not.
import { arc } from 'd3-shape';
import { type KeyboardEvent, useRef, useState } from 'react';
import type { RoseLayout, RoseSector } from '../../core/discover';
import { cx } from '../../ui';

const WIDTH = 420;
const HEIGHT = 370;
const CX = 210;
const CY = 185;
const FEEL = '#D97736';
const JUDGMENT = '#248A65';
const AMBER = '#E9A84C';
const rad = (deg: number) => (deg * Math.PI) / 180;

const wedge = arc<{ innerRadius: number; outerRadius: number; startAngle: number; endAngle: number }>();

const path = (inner: number, outer: number, startDeg: number, endDeg: number) =>
  wedge({ innerRadius: inner, outerRadius: outer, startAngle: rad(startDeg), endAngle: rad(endDeg) }) ?? '';

/** The point at `radius` on the angle `deg` (clockwise from 12 o'clock). */
const at = (radius: number, deg: number) => ({ x: radius * Math.sin(rad(deg)), y: -radius * Math.cos(rad(deg)) });

const CELL_FILL: Record<string, string> = {
  judged: JUDGMENT,
  felt_low: FEEL,
  felt: AMBER,
  touched: AMBER,
  untouched: '#C9C2B6',
};

export interface GrowthRoseProps {
  rose: RoseLayout;
  selectedPillarId: string | null;
  onSelect(pillarId: string | null): void;
  /** Draws the hollow comparison dot at the compare score rather than the baseline. */
  comparing: boolean;
  label: string;
  sectorLabel(sector: RoseSector): string;
  className?: string;
}

/** Where a point of the drawing (centre-relative) sits in the figure, in %. */
const placed = (p: { x: number; y: number }) => ({ left: `${((CX + p.x) / WIDTH) * 100}%`, top: `${((CY + p.y) / HEIGHT) * 100}%` });

const anchorOf = (x: number): 'start' | 'middle' | 'end' => (Math.abs(x) < 8 ? 'middle' : x > 0 ? 'start' : 'end');

export function GrowthRose({ rose, selectedPillarId, onSelect, comparing, label, sectorLabel, className }: GrowthRoseProps) {
  const { innerRadius: r0, outerRadius: r1 } = rose;
  const toggle = (id: string) => onSelect(selectedPillarId === id ? null : id);
  // A label stands for its sector: pointing at it highlights the wedge, and
  // clicking it focuses the sector as a click on the wedge does.
  const [pointedPillarId, setPointedPillarId] = useState<string | null>(null);
  const sectors = useRef(new Map<string, SVGGElement>());
  const clickLabel = (id: string) => {
    toggle(id);
    sectors.current.get(id)?.focus();
  };
  const onKey = (e: KeyboardEvent, id: string) => {
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      toggle(id);
    }
  };
  return (
    <div className={cx('growth-rose', className)}>
      <svg className="growth-rose__drawing" viewBox={`0 0 ${WIDTH} ${HEIGHT}`} role="group" aria-label={label}>
        <g transform={`translate(${CX},${CY})`}>
          {rose.guides.map((g, i) => (
            <circle
              key={g}
              r={g}
              className="growth-rose__guide"
              strokeDasharray={i < rose.guides.length - 1 ? '3 4' : undefined}
            />
          ))}
          {rose.sectors.map((s) => {
            const selected = s.pillarId === selectedPillarId;
            const compare = comparing ? (s.compareRadius ?? s.baselineRadius) : s.baselineRadius;
            const mid = s.midDeg;
            const feelPoint = s.feelRadius !== null ? at(s.feelRadius, mid) : null;
            const judgmentPoint = s.judgmentRadius !== null ? at(s.judgmentRadius, mid) : null;
            return (
              <g
                key={s.pillarId}
                ref={(el) => {
                  if (el) sectors.current.set(s.pillarId, el);
                  else sectors.current.delete(s.pillarId);
                }}
                className={cx(
                  'growth-rose__sector',
                  selected && 'growth-rose__sector--selected',
                  pointedPillarId === s.pillarId && 'growth-rose__sector--pointed',
                )}
                role="button"
                tabIndex={0}
                aria-pressed={selected}
                aria-label={sectorLabel(s)}
                onClick={() => toggle(s.pillarId)}
                onKeyDown={(e) => onKey(e, s.pillarId)}
              >
                <path className="growth-rose__wedge" d={path(r0, r1, s.startDeg, s.endDeg)} />
                {s.feelRadius !== null && (
                  <path
                    d={path(r0, s.feelRadius, s.startDeg + s.feelInsetDeg, s.endDeg - s.feelInsetDeg)}
                    fill={`${FEEL}33`}
                    stroke={FEEL}
                    strokeDasharray="4 3"
                  />
                )}
                {s.judgmentRadius !== null && (
                  <path
                    d={path(r0, s.judgmentRadius, s.startDeg + s.judgmentInsetDeg, s.endDeg - s.judgmentInsetDeg)}
                    fill={`${JUDGMENT}40`}
                    stroke={JUDGMENT}
                  />
                )}
                {feelPoint && judgmentPoint && (
                  <line
                    x1={feelPoint.x}
                    y1={feelPoint.y}
                    x2={judgmentPoint.x}
                    y2={judgmentPoint.y}
                    stroke={s.linkTone === 'feel' ? FEEL : JUDGMENT}
                    strokeWidth={2}
                  />
                )}
                {compare !== null && (
                  <circle {...pointProps(at(compare, mid))} r={4} fill="none" stroke={JUDGMENT} strokeDasharray="2 2" />
                )}
                {feelPoint && <circle {...pointProps(feelPoint)} r={4} fill="#fff" stroke={FEEL} strokeWidth={2} />}
                {judgmentPoint && <circle {...pointProps(judgmentPoint)} r={4} fill={JUDGMENT} />}
                {s.cells.map((c) => (
                  <path
                    key={c.nodeId}
                    d={path(c.innerRadius, c.outerRadius, c.startDeg, c.endDeg)}
                    fill={CELL_FILL[c.tone] ?? CELL_FILL.untouched}
                    opacity={c.tone === 'untouched' ? 0.45 : 1}
                  >
                    <title>{c.title}</title>
                  </path>
                ))}
              </g>
            );
          })}
          <circle r={38} className="growth-rose__centre" />
        </g>
      </svg>
      {rose.sectors.map((s) => {
        const point = at(s.labelRadius, s.midDeg);
        // Part of its sector's button, which is named already: a click selects, screen readers skip it.
        return (
          <span
            key={s.pillarId}
            className="growth-rose__text growth-rose__label"
            data-anchor={anchorOf(point.x)}
            style={placed(point)}
            aria-hidden
            onClick={() => clickLabel(s.pillarId)}
            onPointerEnter={() => setPointedPillarId(s.pillarId)}
            onPointerLeave={() => setPointedPillarId((id) => (id === s.pillarId ? null : id))}
          >
            {s.label}
          </span>
        );
      })}
      <span className="growth-rose__text growth-rose__centre-value" data-anchor="middle" data-baseline style={placed({ x: 0, y: -4 })}>
        {rose.centre.value}
      </span>
      <span className="growth-rose__text growth-rose__centre-caption" data-anchor="middle" data-baseline style={placed({ x: 0, y: 14 })}>
        {rose.centre.caption}
      </span>
    </div>
  );
}

const pointProps = (p: { x: number; y: number }) => ({ cx: p.x, cy: p.y });
