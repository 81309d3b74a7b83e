// The update dialog: the check's result, the in-app install with its real
// progress, the restart, and the download links.
import '../vault/vault.css';
import { Download, ExternalLink, RotateCw } from 'lucide-react';
import { openExternalLink } from '../../bridge/shellActions';
import { downloadPageUrl } from '../../bridge/desktopUpdate';
import { Button, Dialog, Notice, ProgressBar, Spinner } from '../../ui';
import { selectCopy } from '../store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../store/StudioProvider';
import { fill, useChinese, useTexts } from '../texts';
import { updateErrorText } from './updateErrors';
import { barPercent, percentText, updateTexts } from './updateTexts';
import { portalsOf } from './updateFeature';

export function UpdateDialog() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(updateTexts);
  const copy = useStudioSelector(selectCopy);
  const chinese = useChinese();
  const open = useStudioSelector(({ state }) => state.overlay === 'update');
  const update = useStudioSelector(({ state }) => state.features.update);
  const appVersion = useStudioSelector(({ state }) => state.platformInfo.appVersion);
  const edition = useStudioSelector(({ state }) => state.edition);
  const { info, checking, installing, progress, installSuccess, error } = update;
  const current = info?.currentVersion || appVersion || '1.2.1';
  const close = () => ops.setOverlay(null);
  const pageUrl = () =>
    info?.pageUrl ??
    downloadPageUrl(edition, portalsOf(rt));

  return (
    <Dialog
      isOpen={open}
      onOpenChange={(next) => !next && close()}
      eyebrow={info?.hasUpdate ? t.badgeAvailable : t.badgeCheck}
      title={info?.hasUpdate ? `v${current} → v${info.latestVersion}` : fill(t.upToDateTitle, { current })}
      closeLabel={copy.closeBtn}
    >
      <div className="update">
        {checking && (
          <p className="update__status">
            <Spinner size={16} /> {t.checking}
          </p>
        )}
        {error && <Notice tone="error">{updateErrorText(error, chinese)}</Notice>}
        {info?.hasUpdate && !checking && (
          <>
            {info.releaseNotes && <p className="update__notes">{info.releaseNotes}</p>}
            <p className="update__meta">{fill(t.signed, { size: info.displaySize ?? 'Universal .dmg' })}</p>
            {info.sha256 && <p className="update__meta update__sha">SHA-256: {info.sha256}</p>}
            {installing && progress && (
              <ProgressBar
                label={progress.phase === 'installing' ? t.installingPhase : t.downloadingPhase}
                value={progress.percent}
                valueText={percentText(progress.percent)}
                barPercent={barPercent(progress.percent)}
              />
            )}
            {installSuccess && <Notice tone="ok">{t.installed}</Notice>}
            <div className="update__actions">
              {installSuccess ? (
                <Button variant="primary" icon={RotateCw} onPress={() => void ops.restartIntoUpdate()}>
                  {t.restartNow}
                </Button>
              ) : (
                info.nativeInstallAvailable && (
                  <Button variant="primary" busy={installing} isDisabled={installing} onPress={() => void ops.installNativeUpdate()}>
                    {installing ? t.installingButton : t.installNow}
                  </Button>
                )
              )}
              <Button icon={Download} onPress={() => void openExternalLink(info.downloadUrl)}>
                {t.downloadInstaller}
              </Button>
              <Button variant="quiet" icon={ExternalLink} onPress={() => void openExternalLink(info.pageUrl)}>
                {t.openPage}
              </Button>
              <Button variant="quiet" onPress={close}>
                {t.remindLater}
              </Button>
            </div>
          </>
        )}
        {!info?.hasUpdate && !checking && !error && (
          <>
            <p className="update__meta">{t.latestNotarized}</p>
            <div className="update__actions">
              <Button variant="primary" onPress={close}>
                {t.done}
              </Button>
              <Button variant="quiet" icon={ExternalLink} onPress={() => void openExternalLink(pageUrl())}>
                {t.downloadPage}
              </Button>
            </div>
          </>
        )}
      </div>
    </Dialog>
  );
}
