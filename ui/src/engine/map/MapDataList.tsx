// The growth map as text: every pillar with its daily feel, scenario check
// and lit count, and its scenarios beneath. Screen readers read this instead
// of the drawing; it is the same data.
import type { GrowthMapModel } from '../../core/discover';
import { fill } from '../../shell/texts';

const pct = (v: number | null, none: string) => (v === null ? none : `${Math.round(v * 100)}%`);

export function MapDataList({ map, texts }: { map: GrowthMapModel; texts: Record<string, string> }) {
  return (
    <div className="visually-hidden" role="region" aria-label={texts.dataList}>
      <ul>
        {map.pillars.map((p) => (
          <li key={p.id}>
            {p.title}: {texts.feel} {pct(p.feelScore, texts.none)}, {texts.judgment} {pct(p.judgmentScore, texts.none)},{' '}
            {fill(texts.litOf, { a: p.exploredCount, b: p.totalCount })}
            <ul>
              {map.nodes
                .filter((n) => n.pillarId === p.id)
                .map((n) => (
                  <li key={n.id}>
                    {n.title}: {texts.feel} {pct(n.feelScore, texts.none)}, {texts.judgment} {pct(n.judgmentScore, texts.none)}
                    {n.isMuted ? `, ${texts.muted}` : ''}
                  </li>
                ))}
            </ul>
          </li>
        ))}
      </ul>
    </div>
  );
}
