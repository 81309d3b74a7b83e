// The devices signed in to this account: loaded when the section opens and
// on "Refresh"; other devices can be revoked; all can be signed out.
import { Laptop, RefreshCw } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { formatDateTime } from '../../core/copy';
import { useStudioOperations, useStudioRuntime } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, Notice, Spinner } from '../../ui';
import type { DeviceSession } from './accountApi';
import { valueOr } from '../../result';
import { accountTexts } from './accountTexts';
import { useTimedMessage } from './useTimedMessage';

export function DeviceSessions() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(accountTexts);
  const [rows, setRows] = useState<DeviceSession[] | null>(null);
  const [loading, setLoading] = useState(false);
  const [revoking, setRevoking] = useState<string | null>(null);
  const [confirmAll, setConfirmAll] = useState(false);
  const [signingOut, setSigningOut] = useState(false);
  const [message, setMessage] = useTimedMessage();

  const load = useCallback(async () => {
    setLoading(true);
    const r = await ops.loadAccountSessions();
    setLoading(false);
    if (r.ok) setRows(r.sessions);
    else setMessage({ tone: 'error', text: r.error });
  }, [ops, setMessage]);

  useEffect(() => {
    void load();
  }, [load]);

  const revoke = async (id: string) => {
    if (revoking) return;
    setRevoking(id);
    const r = await ops.revokeDeviceSession(id);
    setRevoking(null);
    if (r.ok) setRows((current) => current?.filter((row) => row.id !== id) ?? null);
    else setMessage({ tone: 'error', text: r.error || t.revokeFailed });
  };

  const signOutAll = async () => {
    if (signingOut) return;
    setSigningOut(true);
    const r = await ops.signOutAllDevices();
    setSigningOut(false);
    if (!r.ok) setMessage({ tone: 'error', text: r.error || t.signOutAllFailed });
  };

  return (
    <section className="subsection" aria-labelledby="devices-title">
      <header className="subsection__header">
        <h3 id="devices-title" className="subsection__title">
          {t.devicesTitle}
        </h3>
        <Button size="sm" variant="quiet" icon={RefreshCw} busy={loading} isDisabled={loading} onPress={() => void load()}>
          {t.refreshDevices}
        </Button>
      </header>
      {rows === null && loading && <Spinner />}
      {rows !== null && rows.length === 0 && <p className="subsection__line">{t.devicesEmpty}</p>}
      {rows !== null && rows.length > 0 && (
        <ul className="devices" aria-label={t.devicesTitle}>
          {rows.map((row) => (
            <li key={row.id} className="devices__row">
              <Laptop aria-hidden size={18} />
              <div className="devices__text">
                <span className="devices__name">
                  {row.deviceName || t.unnamedDevice}
                  {row.current && <span className="devices__current">{t.thisDevice}</span>}
                </span>
                {row.lastSeenAt && (
                  <span className="devices__time">{fill(t.lastActive, { time: valueOr(formatDateTime(rt.core, row.lastSeenAt), row.lastSeenAt) })}</span>
                )}
              </div>
              {!row.current && (
                <Button size="sm" variant="quiet" busy={revoking === row.id} isDisabled={revoking !== null} onPress={() => void revoke(row.id)}>
                  {t.revoke}
                </Button>
              )}
            </li>
          ))}
        </ul>
      )}
      <div className="form-actions">
        {confirmAll ? (
          <div className="confirm-bar" role="group" aria-label={t.signOutAllConfirm}>
            <span>{t.signOutAllConfirm}</span>
            <Button size="sm" variant="danger" busy={signingOut} isDisabled={signingOut} onPress={() => void signOutAll()}>
              {t.confirm}
            </Button>
            <Button size="sm" variant="quiet" isDisabled={signingOut} onPress={() => setConfirmAll(false)}>
              {t.cancel}
            </Button>
          </div>
        ) : (
          <Button size="sm" onPress={() => setConfirmAll(true)}>
            {t.signOutAll}
          </Button>
        )}
        {message && <Notice tone={message.tone}>{message.text}</Notice>}
      </div>
    </section>
  );
}
