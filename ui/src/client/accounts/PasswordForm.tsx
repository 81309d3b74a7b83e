// Changing the password: current, new (at least 12 characters) and its confirmation.
import { useState } from 'react';
import { useStudioOperations } from '../../shell/store/StudioProvider';
import { useTexts } from '../../shell/texts';
import { Button, Notice, PasswordField } from '../../ui';
import { accountTexts } from './accountTexts';
import { useTimedMessage } from './useTimedMessage';

const MIN_LENGTH = 12;

export function PasswordForm() {
  const ops = useStudioOperations();
  const t = useTexts(accountTexts);
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [confirm, setConfirm] = useState('');
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useTimedMessage();

  const submit = async () => {
    if (busy) return;
    if ([...next].length < MIN_LENGTH) return setMessage({ tone: 'error', text: t.passwordTooShort });
    if (next !== confirm) return setMessage({ tone: 'error', text: t.passwordMismatch });
    setBusy(true);
    const r = await ops.changePasswordAuth(current, next);
    setBusy(false);
    if (!r.ok) return setMessage({ tone: 'error', text: r.error || t.passwordFailed });
    setCurrent('');
    setNext('');
    setConfirm('');
    setMessage({ tone: 'ok', text: t.passwordChanged });
  };

  const field = (label: string, value: string, onChange: (v: string) => void, autoComplete: string) => (
    <PasswordField
      label={label}
      showLabel={t.showPassword}
      hideLabel={t.hidePassword}
      autoComplete={autoComplete}
      value={value}
      onChange={onChange}
    />
  );

  return (
    <section className="subsection" aria-labelledby="password-title">
      <h3 id="password-title" className="subsection__title">
        {t.passwordTitle}
      </h3>
      <div className="form-grid form-grid--three">
        {field(t.currentPassword, current, setCurrent, 'current-password')}
        {field(t.newPassword, next, setNext, 'new-password')}
        {field(t.confirmPassword, confirm, setConfirm, 'new-password')}
      </div>
      <div className="form-actions">
        <Button busy={busy} isDisabled={busy} onPress={() => void submit()}>
          {t.changePassword}
        </Button>
        {message && <Notice tone={message.tone}>{message.text}</Notice>}
      </div>
    </section>
  );
}
