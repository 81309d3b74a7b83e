// The navigation rail: the four workspaces, the track switch in multi-track
// editions and the update button.
import { CircleArrowUp, Compass, Archive, Shuffle, Sprout, Tent, type LucideIcon } from 'lucide-react';
import { Button } from 'react-aria-components';
import type { CopyKey } from '../../core/copy';
import { cx } from '../../ui';
import type { Workspace } from '../store/rootState';
import { selectCopy, selectMultiTrack, shortcutText } from '../store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../store/StudioProvider';
import { fill, useTexts } from '../texts';
import { useCommands } from './commandsContext';
import { frameTexts } from './frameTexts';

export const WORKSPACE_NAV: { tab: Workspace; icon: LucideIcon; labelKey: CopyKey }[] = [
  { tab: 'discover', icon: Compass, labelKey: 'navDiscover' },
  { tab: 'sprint', icon: Sprout, labelKey: 'navSprint' },
  { tab: 'camps', icon: Tent, labelKey: 'navCamps' },
  { tab: 'vault', icon: Archive, labelKey: 'navVault' },
];

export function NavigationRail() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const commands = useCommands();
  const t = useTexts(frameTexts);
  const copy = useStudioSelector(selectCopy);
  const active = useStudioSelector(({ state }) => state.activeTab);
  const isMac = useStudioSelector(({ state }) => state.platformInfo.isMacos);
  const multiTrack = useStudioSelector(selectMultiTrack);
  const update = useStudioSelector(({ state }) => state.features.update);
  const appVersion = useStudioSelector(({ state }) => state.platformInfo.appVersion);
  const current = update.info?.currentVersion ?? appVersion;
  const updateLabel = update.info?.hasUpdate
    ? fill(t.updateAvailable, { latest: update.info.latestVersion })
    : fill(t.upToDate, { current });

  return (
    <nav className="rail" aria-label={t.mainNavigation}>
      <ul className="rail__list">
        {WORKSPACE_NAV.map(({ tab, icon: Icon, labelKey }, index) => {
          const label = copy[labelKey] as string;
          const shortcut = shortcutText(rt.core, String(index + 1), isMac);
          return (
            <li key={tab}>
              <Button
                className={cx('rail__item', active === tab && 'rail__item--active')}
                aria-current={active === tab ? 'page' : undefined}
                aria-keyshortcuts={isMac ? `Meta+${index + 1}` : `Control+${index + 1}`}
                onPress={() => commands.run(`ws-${tab}`)}
              >
                <Icon aria-hidden size={20} strokeWidth={1.75} />
                <span className="rail__label" title={`${label} (${shortcut})`}>
                  {label}
                </span>
              </Button>
            </li>
          );
        })}
      </ul>
      <div className="rail__foot">
        {multiTrack && (
          <Button className="rail__item" onPress={() => ops.setOverlay('track')}>
            <Shuffle aria-hidden size={18} strokeWidth={1.75} />
            <span className="rail__label">{copy.switchTrackLabel}</span>
          </Button>
        )}
        <Button
          className={cx('rail__update', update.info?.hasUpdate && 'rail__update--available')}
          aria-label={updateLabel}
          isDisabled={update.checking}
          onPress={() => void ops.checkForUpdates({ openDialog: true })}
        >
          <CircleArrowUp aria-hidden size={18} strokeWidth={1.75} className={update.checking ? 'ui-spin' : undefined} />
          {update.info?.hasUpdate && <span className="rail__dot" aria-hidden />}
          <span className="rail__version tabular" title={updateLabel}>
            v{update.info?.hasUpdate ? update.info.latestVersion : current}
          </span>
        </Button>
      </div>
    </nav>
  );
}
