// Profile: the avatar preset (China edition), display name and focus note.
import { useState } from 'react';
import { Radio, RadioGroup, Label } from 'react-aria-components';
import { selectChinese } from '../../shell/store/selectors';
import { useStudioOperations, useStudioSelector } from '../../shell/store/StudioProvider';
import { useTexts } from '../../shell/texts';
import { Button, Card, cx, Notice, TextField } from '../../ui';
import { accountTexts } from './accountTexts';
import { AVATAR_PRESETS, AvatarBadge, avatarPreset } from './AvatarBadge';
import { useTimedMessage } from './useTimedMessage';

const SAVED_MESSAGE_MS = 2800;

export function ProfileForm() {
  const ops = useStudioOperations();
  const t = useTexts(accountTexts);
  const session = useStudioSelector(({ state }) => state.session);
  const china = useStudioSelector(({ state }) => state.edition.brandParam === 'wexo');
  const chinese = useStudioSelector(selectChinese);
  const [name, setName] = useState(session?.displayName ?? '');
  const [bio, setBio] = useState(session?.bio ?? '');
  const [preset, setPreset] = useState(avatarPreset(session?.avatarPreset).key);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useTimedMessage(SAVED_MESSAGE_MS);

  const save = async () => {
    if (busy) return;
    setBusy(true);
    const result = await ops.saveAccountProfile(name, bio, preset);
    setBusy(false);
    setMessage(result.ok ? { tone: 'ok', text: t.profileSaved } : { tone: 'error', text: result.error || t.profileFailed });
  };

  return (
    <Card title={t.profileTitle}>
      {china && (
        <RadioGroup className="avatar-picker" value={preset} onChange={setPreset} orientation="horizontal">
          <Label className="ui-field__label">{t.avatarPicker}</Label>
          <div className="avatar-picker__options">
            {AVATAR_PRESETS.map((p) => (
              <Radio key={p.key} value={p.key} className={({ isSelected }) => cx('avatar-picker__option', isSelected && 'avatar-picker__option--selected')}>
                <AvatarBadge preset={p.key} size={34} />
                <span className="avatar-picker__label">{chinese ? p.label : p.labelEn}</span>
              </Radio>
            ))}
          </div>
        </RadioGroup>
      )}
      <div className="form-grid">
        <TextField label={t.displayName} value={name} onChange={setName} maxLength={32} />
        <TextField label={t.focusNote} value={bio} onChange={setBio} maxLength={80} />
      </div>
      <div className="form-actions">
        <Button variant="primary" busy={busy} isDisabled={busy} onPress={() => void save()}>
          {t.saveProfile}
        </Button>
        {message && <Notice tone={message.tone}>{message.text}</Notice>}
      </div>
    </Card>
  );
}
