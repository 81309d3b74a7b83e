// Closing the account: verified by the password or a code, acknowledged, and
// confirmed by typing "注销" (Chinese UI) or "DELETE". The dialog cannot be
// closed while the request runs.
import { useState } from 'react';
import { Radio, RadioGroup, Label } from 'react-aria-components';
import { closeAccountChallengeKind, closeAccountReady } from '../../core/clientRules';
import { valueOr } from '../../result';
import { digitsOf } from './codeField';
import { selectCopy, selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, Checkbox, Dialog, Notice, PasswordField, TextField } from '../../ui';
import type { Challenge } from './accountApi';
import { accountTexts } from './accountTexts';

export function CloseAccountDialog({ isOpen, onOpenChange }: { isOpen: boolean; onOpenChange: (open: boolean) => void }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(accountTexts);
  const copy = useStudioSelector(selectCopy);
  const locale = useStudioSelector(selectLocale);
  const session = useStudioSelector(({ state }) => state.session);
  const [mode, setMode] = useState<'password' | 'code'>('password');
  const [password, setPassword] = useState('');
  const [challenge, setChallenge] = useState<Challenge | null>(null);
  const [code, setCode] = useState('');
  const [acknowledged, setAcknowledged] = useState(false);
  const [confirmation, setConfirmation] = useState('');
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<{ tone: 'ok' | 'error'; text: string } | null>(null);

  const ready = valueOr(closeAccountReady(rt.core, {
    acknowledged,
    confirmation,
    locale,
    mode,
    password,
    hasChallenge: challenge !== null,
    code,
  }), false);

  const requestCode = async () => {
    if (busy || !session) return;
    setBusy(true);
    const r = await ops.requestCloseAccountChallenge(valueOr(closeAccountChallengeKind(rt.core, session), null));
    setBusy(false);
    if (!r.ok) return setMessage({ tone: 'error', text: r.error || t.closeChallengeFailed });
    setChallenge(r.challenge);
    setMessage({ tone: 'ok', text: fill(t.codeSent, { target: r.challenge.maskedTarget }) });
  };

  const confirm = async () => {
    if (busy || !ready) return;
    setBusy(true);
    const r = await ops.deleteAccountPermanently(mode === 'code' && challenge ? { challengeId: challenge.challengeId, code } : { password });
    setBusy(false);
    if (!r.ok) setMessage({ tone: 'error', text: r.error || t.closeFailed });
    else onOpenChange(false);
  };

  return (
    <Dialog isOpen={isOpen} onOpenChange={onOpenChange} title={t.closeDialogTitle} closeLabel={copy.closeBtn} locked={busy} role="alertdialog">
      <div className="close-account">
        <p className="close-account__line">{t.closeLine}</p>
        <RadioGroup className="segmented" value={mode} onChange={(v) => setMode(v as 'password' | 'code')} orientation="horizontal" isDisabled={busy}>
          <Label className="ui-field__label">{t.verifyBy}</Label>
          <div className="segmented__options">
            <Radio value="password" className="segmented__option">
              {t.byPassword}
            </Radio>
            <Radio value="code" className="segmented__option">
              {t.byCode}
            </Radio>
          </div>
        </RadioGroup>
        {mode === 'password' ? (
          <PasswordField
            label={t.currentPassword}
            showLabel={t.showPassword}
            hideLabel={t.hidePassword}
            autoComplete="current-password"
            value={password}
            onChange={setPassword}
            isDisabled={busy}
          />
        ) : (
          <div className="signin__code-row">
            <TextField
              label={t.code}
              inputMode="numeric"
              value={code}
              onChange={(text) => setCode(digitsOf(rt.core, text))}
              isDisabled={busy || !challenge}
              className="signin__code"
            />
            <Button size="sm" isDisabled={busy} onPress={() => void requestCode()}>
              {t.requestCode}
            </Button>
          </div>
        )}
        <Checkbox isSelected={acknowledged} onChange={setAcknowledged} isDisabled={busy}>
          {t.acknowledge}
        </Checkbox>
        <TextField label={t.typeToConfirm} value={confirmation} onChange={setConfirmation} isDisabled={busy} autoComplete="off" />
        {message && <Notice tone={message.tone}>{message.text}</Notice>}
        <div className="form-actions form-actions--end">
          <Button variant="quiet" isDisabled={busy} onPress={() => onOpenChange(false)}>
            {t.cancel}
          </Button>
          <Button variant="danger" busy={busy} isDisabled={!ready || busy} onPress={() => void confirm()}>
            {t.closeConfirm}
          </Button>
        </div>
      </div>
    </Dialog>
  );
}
