// The settings page: the preferred study time, desktop updates and the
// cloud connection.
import { Time } from '@internationalized/date';
import { Cloud, CloudOff } from 'lucide-react';
import { useState } from 'react';
import { DateInput, DateSegment, Label, TimeField } from 'react-aria-components';
import { Button, Card, Notice } from '../../ui';
import { selectCopy, selectLocale } from '../store/selectors';
import { useStudioOperations, useStudioSelector } from '../store/StudioProvider';
import { fill, useTexts } from '../texts';
import { UpdateRow } from '../update/UpdateRow';
import { vaultTexts } from './vaultTexts';

function parseClock(value: unknown): Time | null {
  const match = typeof value === 'string' ? /^(\d{2}):(\d{2})$/.exec(value) : null;
  return match ? new Time(Number(match[1]), Number(match[2])) : null;
}

const clockText = (time: Time) => `${String(time.hour).padStart(2, '0')}:${String(time.minute).padStart(2, '0')}`;

function ReminderRow() {
  const ops = useStudioOperations();
  const t = useTexts(vaultTexts);
  const copy = useStudioSelector(selectCopy);
  const locale = useStudioSelector(selectLocale);
  const stored = useStudioSelector(({ vault }) => vault.value('dailyReminderTime'));
  const [error, setError] = useState<string | null>(null);
  return (
    <div className="settings-row">
      <TimeField
        className="settings-row__text"
        value={parseClock(stored)}
        hourCycle={24}
        granularity="minute"
        shouldForceLeadingZeros
        onChange={(time) => {
          if (!time) return;
          const result = ops.setReminderTime(clockText(time));
          setError(result.ok ? null : result.error);
        }}
      >
        <Label className="settings-row__title">{copy.reminderTimeLabel}</Label>
        <p className="settings-row__line">{t.reminderNote}</p>
        <DateInput className="time-input" lang={locale}>
          {(segment) => <DateSegment segment={segment} className="time-input__segment" />}
        </DateInput>
      </TimeField>
      {error && <Notice tone="error">{error}</Notice>}
    </div>
  );
}

function CloudRow() {
  const ops = useStudioOperations();
  const t = useTexts(vaultTexts);
  const baseUrl = useStudioSelector(({ state }) => state.edition.apiBaseUrl);
  const online = useStudioSelector(({ state }) => state.serverOnline);
  const sha = useStudioSelector(({ state }) => state.serverReleaseSha);
  const [checking, setChecking] = useState(false);
  const stateText = online === true ? t.online : online === false ? t.offline : t.unchecked;
  return (
    <div className="settings-row">
      <div className="settings-row__text">
        <h3 className="settings-row__title">{t.cloudStatus}</h3>
        <p className="settings-row__line">
          {baseUrl}
          {sha ? fill(t.build, { sha: sha.slice(0, 8) }) : ''}
        </p>
        <p className={`status-chip status-chip--${online === true ? 'ok' : online === false ? 'off' : 'unknown'}`} role="status">
          {online === false ? <CloudOff aria-hidden size={14} /> : <Cloud aria-hidden size={14} />}
          {stateText}
        </p>
      </div>
      <div className="settings-row__actions">
        <Button
          busy={checking}
          isDisabled={checking}
          onPress={() => {
            setChecking(true);
            void ops.refreshServerStatus().finally(() => setChecking(false));
          }}
        >
          {t.check}
        </Button>
      </div>
    </div>
  );
}

export function SettingsPage() {
  const t = useTexts(vaultTexts);
  const copy = useStudioSelector(selectCopy);
  const edition = useStudioSelector(({ state }) => state.edition);
  const mainland = edition.editionId === 'wexo-cn';
  return (
    <div className="page">
      <header className="page__header">
        <h2 className="page__title">{mainland ? t.settingsMainlandTitle : copy.settingsSectionTitle}</h2>
        <p className="page__line">{fill(t.settingsLine, { product: edition.productName })}</p>
      </header>
      <Card>
        <ReminderRow />
        <UpdateRow />
        <CloudRow />
      </Card>
    </div>
  );
}
