// The feel-versus-judgment bar of a pillar or a scenario: positions, the
// span between them and its tone, the comparison span and the caption all
// come from the core's bar model.
import type { FeelJudgmentBar as Bar } from '../../core/discover';
import { cx } from '../../ui';

export function FeelJudgmentBar({ bar, texts }: { bar: Bar; texts: Record<string, string> }) {
  const label = [
    bar.feelPct !== null ? `${texts.feel} ${Math.round(bar.feelPct)}%` : null,
    bar.judgmentPct !== null ? `${texts.judgment} ${Math.round(bar.judgmentPct)}%` : null,
    bar.caption,
  ]
    .filter(Boolean)
    .join(' · ');
  return (
    <div className="fj-bar" role="img" aria-label={label || texts.none}>
      <div className="fj-bar__track">
        <span className="fj-bar__mark" style={{ left: '33.3%' }} />
        <span className="fj-bar__mark" style={{ left: '66.7%' }} />
        {bar.span && (
          <span
            className={cx('fj-bar__span', `fj-bar__span--${bar.span.tone}`)}
            style={{ left: `${bar.span.fromPct}%`, width: `${bar.span.toPct - bar.span.fromPct}%` }}
          />
        )}
        {bar.compareSpan && (
          <span
            className="fj-bar__compare-span"
            style={{ left: `${bar.compareSpan.fromPct}%`, width: `${bar.compareSpan.toPct - bar.compareSpan.fromPct}%` }}
          />
        )}
        {bar.comparePct !== null && bar.compareSpan && (
          <span className="fj-bar__dot fj-bar__dot--compare" style={{ left: `${bar.comparePct}%` }} title={texts.baseline} />
        )}
        {bar.feelPct !== null && <span className="fj-bar__dot fj-bar__dot--feel" style={{ left: `${bar.feelPct}%` }} title={texts.feel} />}
        {bar.judgmentPct !== null && (
          <span className="fj-bar__dot fj-bar__dot--judgment" style={{ left: `${bar.judgmentPct}%` }} title={texts.judgment} />
        )}
      </div>
      {bar.caption && <p className="fj-bar__caption">{bar.caption}</p>}
    </div>
  );
}
