// The settings page's update row, on the same state as the dialog.
import { Button, ProgressBar } from '../../ui';
import { useStudioOperations, useStudioSelector } from '../store/StudioProvider';
import { fill, useChinese, useTexts } from '../texts';
import { updateErrorText } from './updateErrors';
import { barPercent, percentText, updateTexts } from './updateTexts';

export function UpdateRow() {
  const ops = useStudioOperations();
  const t = useTexts(updateTexts);
  const chinese = useChinese();
  const update = useStudioSelector(({ state }) => state.features.update);
  const appVersion = useStudioSelector(({ state }) => state.platformInfo.appVersion);
  const { info, checking, installing, progress, installSuccess, error, checkedFromRow } = update;
  const current = info?.currentVersion || appVersion || '1.2.1';
  const latest = info?.latestVersion ?? current;

  const status = checking
    ? t.rowChecking
    : installSuccess
      ? t.rowInstalled
      : error
        ? fill(t.rowError, { error: updateErrorText(error, chinese) })
        : info?.hasUpdate
          ? fill(t.rowAvailable, { latest, current }) + (info.displaySize ? ` · ${info.displaySize}` : '')
          : checkedFromRow
            ? fill(t.rowLatest, { current })
            : fill(t.rowIdle, { current });

  return (
    <div className="settings-row">
      <div className="settings-row__text">
        <h3 className="settings-row__title">{t.rowTitle}</h3>
        <p className="settings-row__line" role="status">
          {status}
        </p>
        {installing && progress && (
          <ProgressBar
            label={progress.phase === 'installing' ? t.rowInstallingPhase : t.rowDownloadingPhase}
            value={progress.percent}
            valueText={percentText(progress.percent)}
            barPercent={barPercent(progress.percent)}
          />
        )}
      </div>
      <div className="settings-row__actions">
        {installSuccess ? (
          <Button variant="primary" onPress={() => void ops.restartIntoUpdate()}>
            {t.restartNow}
          </Button>
        ) : (
          info?.hasUpdate &&
          (info.nativeInstallAvailable ? (
            <Button variant="primary" isDisabled={installing} onPress={() => void ops.installNativeUpdate()}>
              {installing
                ? progress?.percent != null
                  ? fill(t.rowDownloadingPercent, { n: progress.percent })
                  : t.rowInstallingButton
                : fill(t.rowUpgrade, { latest })}
            </Button>
          ) : (
            <Button variant="primary" onPress={() => ops.setOverlay('update')}>
              {fill(t.rowDownload, { latest })}
            </Button>
          ))
        )}
        <Button isDisabled={checking} onPress={() => void ops.checkForUpdates({ fromRow: true })}>
          {checking ? t.rowCheckingButton : t.rowCheck}
        </Button>
      </div>
    </div>
  );
}
