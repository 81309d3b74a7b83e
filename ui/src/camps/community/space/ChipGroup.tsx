// A row of chips of which one is chosen: the topic filter, the composer's
// topic and the report reason. A radio group: one tab stop, the arrow keys
// move the choice.
import { Radio, RadioGroup } from 'react-aria-components';

export interface Chip {
  id: string;
  label: string;
}

export function ChipGroup({ label, chips, chosen, onChoose }: { label: string; chips: Chip[]; chosen: string; onChoose(id: string): void }) {
  return (
    <RadioGroup className="community__chips" aria-label={label} orientation="horizontal" value={chosen} onChange={onChoose}>
      {chips.map((chip) => (
        <Radio key={chip.id} value={chip.id} className="community__chip">
          {chip.label}
        </Radio>
      ))}
    </RadioGroup>
  );
}
