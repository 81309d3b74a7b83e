// A determinate progress bar with its label and value text.
import { ProgressBar as AriaProgressBar } from 'react-aria-components';

export interface ProgressBarProps {
  label: string;
  /** 0 to 100, or null while the total is unknown; the drawn width may differ (a minimum so it stays visible). */
  value: number | null;
  valueText: string;
  /** Width actually drawn, in per cent. */
  barPercent: number;
}

export function ProgressBar({ label, value, valueText, barPercent }: ProgressBarProps) {
  return (
    <AriaProgressBar
      className="ui-progress"
      value={value ?? 0}
      isIndeterminate={value === null}
      valueLabel={valueText}
      aria-label={label}
    >
      <div className="ui-progress__row">
        <span className="ui-progress__label">{label}</span>
        <span className="ui-progress__value tabular">{valueText}</span>
      </div>
      <div className="ui-progress__track">
        <div className="ui-progress__fill" style={{ width: `${Math.min(100, Math.max(0, barPercent))}%` }} />
      </div>
    </AriaProgressBar>
  );
}
