// Reporting a post or a reply: the reason, then send.
import { useState } from 'react';
import type { BackendId } from '../../../core/camps';
import { Button } from '../../../ui';
import { ChipGroup } from './ChipGroup';
import type { Part } from './parts';

interface ReportPanelProps extends Part {
  target: { type: 'post' | 'comment'; id: BackendId };
  withTitle: boolean;
  onDone(): void;
}

export function ReportPanel({ flow, state, t, target, withTitle, onDone }: ReportPanelProps) {
  const [reason, setReason] = useState(state.labels.reasons[0]?.code ?? 'spam');
  const busy = state.busy.includes('report');
  return (
    <div className="community__report">
      {withTitle && <p className="community__quiet">{t.reportReason}</p>}
      <ChipGroup
        label={t.reportReason}
        chips={state.labels.reasons.map((r) => ({ id: r.code, label: r.label }))}
        chosen={reason}
        onChoose={setReason}
      />
      <div className="community__confirm">
        <Button size="sm" variant="quiet" onPress={onDone}>
          {t.cancel}
        </Button>
        <Button
          size="sm"
          variant="primary"
          busy={busy}
          isDisabled={busy}
          onPress={async () => {
            if (await flow.report(target.type, target.id, reason)) onDone();
          }}
        >
          {busy ? t.submitting : withTitle ? t.submitReport : t.submitReply}
        </Button>
      </div>
    </div>
  );
}
