// Binding or changing the phone and e-mail: new identifier and current
// password, then the 6-digit code.
import { useState } from 'react';
import { digitsOf } from './codeField';
import { selectPrivacyBlur } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, Notice, PasswordField, TextField } from '../../ui';
import type { Challenge } from './accountApi';
import { accountTexts } from './accountTexts';
import { useTimedMessage } from './useTimedMessage';

export function IdentifierForm() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(accountTexts);
  const session = useStudioSelector(({ state }) => state.session);
  const blurred = useStudioSelector(selectPrivacyBlur);
  const [identifier, setIdentifier] = useState('');
  const [password, setPassword] = useState('');
  const [code, setCode] = useState('');
  const [challenge, setChallenge] = useState<Challenge | null>(null);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useTimedMessage();

  const run = async (work: () => Promise<void>) => {
    if (busy) return;
    setBusy(true);
    try {
      await work();
    } finally {
      setBusy(false);
    }
  };

  const start = () =>
    run(async () => {
      const r = await ops.beginBindIdentifierAuth(identifier, password);
      if (!r.ok) return setMessage({ tone: 'error', text: r.error || t.bindStartFailed });
      setChallenge(r.challenge);
      setPassword('');
      setMessage({ tone: 'ok', text: fill(t.codeSent, { target: r.challenge.maskedTarget || identifier.trim() }) });
    });

  const verify = () =>
    run(async () => {
      if (!challenge) return;
      const r = await ops.verifyBindIdentifierAuth(challenge.challengeId, code);
      if (!r.ok) return setMessage({ tone: 'error', text: r.error || t.bindVerifyFailed });
      setChallenge(null);
      setIdentifier('');
      setCode('');
      setMessage({ tone: 'ok', text: t.bound });
    });

  const cancel = () => {
    setChallenge(null);
    setCode('');
    setMessage(null);
  };

  return (
    <section className="subsection" aria-labelledby="identifiers-title">
      <h3 id="identifiers-title" className="subsection__title">
        {t.identifiersTitle}
      </h3>
      <dl className="facts">
        <div>
          <dt>{t.phone}</dt>
          <dd data-privacy-blurred={blurred ? 'true' : undefined}>{session?.phone || t.notSet}</dd>
        </div>
        <div>
          <dt>{t.email}</dt>
          <dd data-privacy-blurred={blurred ? 'true' : undefined}>{session?.loginEmail || t.notSet}</dd>
        </div>
      </dl>
      <div className="form-grid">
        <TextField label={t.newIdentifier} value={identifier} onChange={setIdentifier} isReadOnly={challenge !== null} autoComplete="off" />
        {challenge ? (
          <TextField
            label={t.code}
            inputMode="numeric"
            autoComplete="one-time-code"
            value={code}
            onChange={(text) => setCode(digitsOf(rt.core, text))}
          />
        ) : (
          <PasswordField
            label={t.currentPassword}
            showLabel={t.showPassword}
            hideLabel={t.hidePassword}
            autoComplete="current-password"
            value={password}
            onChange={setPassword}
          />
        )}
      </div>
      <div className="form-actions">
        {challenge ? (
          <>
            <Button variant="primary" busy={busy} isDisabled={busy} onPress={() => void verify()}>
              {t.confirmBind}
            </Button>
            <Button variant="quiet" isDisabled={busy} onPress={cancel}>
              {t.cancelBind}
            </Button>
          </>
        ) : (
          <Button busy={busy} isDisabled={busy} onPress={() => void start()}>
            {t.sendCode}
          </Button>
        )}
        {message && <Notice tone={message.tone}>{message.text}</Notice>}
      </div>
    </section>
  );
}
