// The account section of the vault: for a signed-in learner the header with
// the sync line, profile, security, devices and closing the account; for a
// guest the guest note and the full sign-in panel; otherwise the panel.
import { LogOut, RefreshCw, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { formatTime } from '../../core/copy';
import { selectCopy, selectPrivacyBlur } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill, useChinese, useTexts } from '../../shell/texts';
import { Button, Card } from '../../ui';
import { accessTokenOf } from '../session';
import { valueOr } from '../../result';
import { accountTexts } from './accountTexts';
import { avatarPreset, AvatarBadge } from './AvatarBadge';
import { CloseAccountDialog } from './CloseAccountDialog';
import { DeviceSessions } from './DeviceSessions';
import { IdentifierForm } from './IdentifierForm';
import { PasswordForm } from './PasswordForm';
import { ProfileForm } from './ProfileForm';
import { SignInPanel } from './SignInPanel';

function AccountHeader() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(accountTexts);
  const chinese = useChinese();
  const session = useStudioSelector(({ state }) => state.session)!;
  const product = useStudioSelector(({ state }) => state.edition.productName);
  const status = useStudioSelector(({ state }) => state.cloudSyncStatus);
  const lastSyncedAt = useStudioSelector(({ state }) => state.lastSyncedAt);
  const blurred = useStudioSelector(selectPrivacyBlur);
  const copy = useStudioSelector(selectCopy);
  const preset = avatarPreset(session.avatarPreset);
  const syncLine =
    status === 'syncing'
      ? t.syncing
      : lastSyncedAt
        ? fill(t.synced, { time: valueOr(formatTime(rt.core, lastSyncedAt, true), '') })
        : fill(t.connected, { product });
  return (
    <Card className="account-header">
      <div className="account-header__identity">
        <AvatarBadge preset={session.avatarPreset} size={56} />
        <div className="account-header__text">
          <h2 className="account-header__name">
            {session.displayName} <span className="account-header__preset">{chinese ? preset.label : preset.labelEn}</span>
          </h2>
          <p className="account-header__meta" data-privacy-blurred={blurred ? 'true' : undefined}>
            {session.email}
            {session.deviceName ? ` · ${session.deviceName}` : ''}
          </p>
          <p className="account-header__sync" role="status">
            {syncLine}
          </p>
        </div>
      </div>
      <div className="account-header__actions">
        <Button icon={RefreshCw} busy={status === 'syncing'} isDisabled={status === 'syncing'} onPress={() => void ops.syncCloudNow()}>
          {t.syncNow}
        </Button>
        <Button variant="quiet" icon={LogOut} onPress={() => ops.signOut()}>
          {copy.signOutBtn}
        </Button>
      </div>
    </Card>
  );
}

export function AccountSection() {
  const ops = useStudioOperations();
  const t = useTexts(accountTexts);
  const session = useStudioSelector(({ state }) => state.session);
  const [closing, setClosing] = useState(false);

  if (session?.isOfflineLocalPreview) {
    return (
      <div className="page">
        <Card className="guest-note">
          <p>{t.guestNote}</p>
          <Button onPress={() => ops.signOut()}>{t.backToWelcome}</Button>
        </Card>
        <Card>
          <SignInPanel />
        </Card>
      </div>
    );
  }
  if (!accessTokenOf(session)) {
    return (
      <div className="page">
        <Card>
          <SignInPanel />
        </Card>
      </div>
    );
  }
  return (
    <div className="page">
      <AccountHeader />
      <ProfileForm />
      <Card title={t.securityTitle}>
        <IdentifierForm />
        <PasswordForm />
        <DeviceSessions />
      </Card>
      <Card title={t.closeTitle} className="danger-zone">
        <p className="page__line">{t.closeLine}</p>
        <div className="form-actions">
          <Button variant="danger" icon={Trash2} onPress={() => setClosing(true)}>
            {t.closeOpen}
          </Button>
        </div>
      </Card>
      {closing && <CloseAccountDialog isOpen={closing} onOpenChange={setClosing} />}
    </div>
  );
}
