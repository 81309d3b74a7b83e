// The day-progress figure of a camp: one wedge-shaped ray per day, clockwise
// from the top, its length showing the day's stage, and stage arcs around the
// hub. Proportions, colours and titles come from the core; d3-shape draws the
// wedges. Rays can open their day (mouse, Enter, Space); a visually hidden
// list says the same in words.
import { arc } from 'd3-shape';
import { memo, useMemo, type KeyboardEvent } from 'react';
import type { SunburstData, SunburstRay } from '../../core/camps';
import './sunburst.css';

export interface CampDaySunburstProps {
  data: SunburstData;
  /** Width and height in px. */
  size?: number;
  hubPrimary: string;
  hubSecondary: string;
  showLabels?: boolean;
  /** Grey throughout (no access and nothing done, or a preview). */
  grey?: boolean;
  /** Makes rays pressable; called with the screen day. */
  onSelectDay?: (dayIndex: number) => void;
  /** The day shown in the workbench, outlined. */
  activeDay?: number;
  label: string;
}

const DEG = Math.PI / 180;
const ARC_FILL = { all: '#38A17A', some: '#E9A84C', none: '#E6E2DA' } as const;
const GREY = '#D9D6CF';

function Ray({
  ray,
  path,
  tip,
  selectable,
  active,
  fill,
  onSelect,
}: {
  ray: SunburstRay;
  path: string;
  tip: string | null;
  selectable: boolean;
  active: boolean;
  fill: string;
  onSelect?: (day: number) => void;
}) {
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      onSelect?.(ray.dayIndex);
    }
  };
  return (
    <g
      className={`sunburst__ray${active ? ' sunburst__ray--active' : ''}`}
      role={selectable ? 'button' : undefined}
      tabIndex={selectable ? 0 : undefined}
      aria-label={selectable ? ray.title : undefined}
      onClick={selectable ? () => onSelect?.(ray.dayIndex) : undefined}
      onKeyDown={selectable ? onKeyDown : undefined}
    >
      <title>{ray.title}</title>
      <path d={path} fill={fill} className={ray.dashed ? 'sunburst__wedge sunburst__wedge--dashed' : 'sunburst__wedge'} />
      {tip && <path d={tip} fill={ray.tip ?? fill} className="sunburst__tip" />}
    </g>
  );
}

function CampDaySunburstFigure({
  data,
  size = 172,
  hubPrimary,
  hubSecondary,
  showLabels = false,
  grey = false,
  onSelectDay,
  activeDay,
  label,
}: CampDaySunburstProps) {
  const geometry = useMemo(() => {
    const r = size / 2;
    const hub = r * 0.3;
    const ringInner = hub + 3;
    const ringOuter = ringInner + Math.max(3, r * 0.05);
    const rayInner = ringOuter + 3;
    const rayOuter = r - (showLabels ? 14 : 2);
    const span = rayOuter - rayInner;
    const wedge = arc<{ start: number; end: number; inner: number; outer: number }>()
      .startAngle((d) => d.start * DEG)
      .endAngle((d) => d.end * DEG)
      .innerRadius((d) => d.inner)
      .outerRadius((d) => d.outer)
      .cornerRadius(1.5);
    const rays = data.rays.map((ray) => {
      const outer = rayInner + span * ray.length;
      const path = wedge({ start: ray.startAngle, end: ray.endAngle, inner: rayInner, outer }) ?? '';
      const tip = ray.tip
        ? wedge({ start: ray.startAngle, end: ray.endAngle, inner: Math.max(rayInner, outer - span * 0.12), outer }) ?? ''
        : null;
      const mid = ((ray.startAngle + ray.endAngle) / 2) * DEG;
      const labelRadius = rayOuter + 8;
      return { ray, path, tip, label: { x: Math.sin(mid) * labelRadius, y: -Math.cos(mid) * labelRadius } };
    });
    const arcs = data.arcs.map((a) => ({
      a,
      path: wedge({ start: a.startAngle + 1, end: a.endAngle - 1, inner: ringInner, outer: ringOuter }) ?? '',
    }));
    return { r, hub, rays, arcs };
  }, [data, size, showLabels]);

  const selectable = onSelectDay !== undefined;
  const greyAll = grey || data.preview;
  return (
    <figure className="sunburst" style={{ width: size }}>
      <svg
        width={size}
        height={size}
        viewBox={`${-geometry.r} ${-geometry.r} ${size} ${size}`}
        role={selectable ? 'group' : 'img'}
        aria-label={`${label}: ${hubPrimary} ${hubSecondary}`}
      >
        {geometry.arcs.map(({ a, path }) => (
          <path key={`arc-${a.firstDay}`} d={path} fill={greyAll ? GREY : ARC_FILL[a.tint]} className="sunburst__arc" />
        ))}
        {geometry.rays.map(({ ray, path, tip }) => (
          <Ray
            key={ray.dayIndex}
            ray={ray}
            path={path}
            tip={greyAll ? null : tip}
            selectable={selectable}
            active={ray.dayIndex === activeDay}
            fill={greyAll ? GREY : ray.fill}
            onSelect={onSelectDay}
          />
        ))}
        {showLabels &&
          geometry.rays.map(({ ray, label: at }) => (
            <text key={`label-${ray.dayIndex}`} x={at.x} y={at.y} className="sunburst__label" aria-hidden>
              {ray.label}
            </text>
          ))}
        <circle r={geometry.hub} className="sunburst__hub" />
        <text y={-geometry.hub * 0.12} className="sunburst__hub-primary tabular" aria-hidden>
          {hubPrimary}
        </text>
        <text y={geometry.hub * 0.58} className="sunburst__hub-secondary" aria-hidden>
          {hubSecondary}
        </text>
      </svg>
      {!selectable && (
        <ul className="visually-hidden">
          {data.rays.map((ray) => (
            <li key={ray.dayIndex}>{ray.title}</li>
          ))}
        </ul>
      )}
    </figure>
  );
}

export const CampDaySunburst = memo(CampDaySunburstFigure);
