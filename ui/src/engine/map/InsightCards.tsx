// The natural style card and the inner concerns card of the full map. Both
// stay locked (blurred samples) until the model unlocks them.
import { Sparkles, Sprout } from 'lucide-react';
import type { GrowthMapModel } from '../../core/discover';
import { fill } from '../../shell/texts';
import { cx } from '../../ui';
import { useUnlockGlow } from './useUnlockGlow';

const PLACEHOLDER_POSITIONS = [0.24, 0.76, 0.32, 0.68];
const clampMarker = (v: number) => Math.max(8, Math.min(92, v * 100));

// The line a card shows once, as it unlocks.
const Unlocked = ({ text }: { text: string }) => (
  <p className="insight-card__unlocked" role="status">
    <Sparkles aria-hidden size={14} className="inline-icon" />
    {text}
  </p>
);

export function InsightCards({ map, blurred, texts: t }: { map: GrowthMapModel; blurred: boolean; texts: Record<string, string> }) {
  const styles = map.styles;
  const collected = styles.filter((s) => s.position !== null).length;
  const styleGlow = useUnlockGlow('style', styles.length > 0 && map.styleCardUnlocked);
  const beliefGlow = useUnlockGlow('belief', map.concernsCardUnlocked);
  return (
    <>
      {styles.length > 0 && (
        <section className={cx('insight-card', blurred && 'privacy-blur', styleGlow && 'insight-card--glow')} data-testid="ux3-natural-style-card" aria-labelledby="style-card-title">
          <h3 id="style-card-title">{t.styleTitle}</h3>
          {styleGlow && <Unlocked text={t.unlocked} />}
          {map.styleCardUnlocked ? (
            <>
              {styles.map((s) => (
                <div key={s.id} className="style-bar">
                  <span>{s.leftPole}</span>
                  <div className="style-bar__track" role="img" aria-label={`${s.title}: ${s.position === null ? t.none : Math.round(s.position * 100)}`}>
                    {s.position !== null && (
                      <>
                        <span
                          className="style-bar__fill"
                          style={{ left: `${Math.min(50, s.position * 100)}%`, width: `${Math.abs(s.position * 100 - 50)}%` }}
                        />
                        <span className="style-bar__marker" style={{ left: `${clampMarker(s.position)}%` }} />
                      </>
                    )}
                  </div>
                  <span>{s.rightPole}</span>
                </div>
              ))}
              <p className="insight-card__note">{t.styleNote}</p>
            </>
          ) : (
            <div className="insight-card__locked">
              <div className="insight-card__sample" aria-hidden>
                {PLACEHOLDER_POSITIONS.map((p, i) => (
                  <div key={i} className="style-bar__track">
                    <span className="style-bar__marker" style={{ left: `${p * 100}%` }} />
                  </div>
                ))}
              </div>
              <p className="tabular">{fill(t.styleCount, { n: collected, total: styles.length })}</p>
              <p>{t.styleLocked}</p>
            </div>
          )}
        </section>
      )}
      <section className={cx('insight-card', blurred && 'privacy-blur', beliefGlow && 'insight-card--glow')} data-testid="ux3-inner-concerns-card" aria-labelledby="concerns-card-title">
        <h3 id="concerns-card-title">{t.concernsTitle}</h3>
        {beliefGlow && <Unlocked text={t.unlocked} />}
        {map.concernsCardUnlocked ? (
          <ul>
            {map.topBeliefInsights.slice(0, 2).map((b) => (
              <li key={b.nodeId}>
                「{b.promptHint}」 → {b.reframe}
              </li>
            ))}
            {map.strengthNodes.slice(0, 2).map((s) => (
              <li key={s.nodeId}>
                <Sprout aria-hidden size={14} className="inline-icon" />
                {s.title} · {s.kind === 'mastered' ? t.grounded : t.strengthAboveFeel}
              </li>
            ))}
          </ul>
        ) : (
          <p className="insight-card__locked">{t.concernsLocked}</p>
        )}
      </section>
    </>
  );
}
