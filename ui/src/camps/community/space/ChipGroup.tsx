// A row of chips of which one is chosen: the topic filter, the composer's
// topic and the report reason.
export interface Chip {
  id: string;
  label: string;
}

export function ChipGroup({ label, chips, chosen, onChoose }: { label: string; chips: Chip[]; chosen: string; onChoose(id: string): void }) {
  return (
    <div className="community__chips" role="radiogroup" aria-label={label}>
      {chips.map((chip) => (
        <button
          key={chip.id}
          type="button"
          role="radio"
          aria-checked={chosen === chip.id}
          className="community__chip"
          onClick={() => onChoose(chip.id)}
        >
          {chip.label}
        </button>
      ))}
    </div>
  );
}
