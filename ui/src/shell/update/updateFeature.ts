// Desktop updates in the frame: checks 3 s after start, every 360 minutes and
// on the menu's "desktop-check-update"; the in-app install with its progress;
// the restart into the new version. The dialog's open state is the frame's
// overlay "update".
import { listenHost } from '../../bridge/bridge';
import {
  checkForUpdates,
  installUpdate,
  restartApp,
  type DesktopUpdateInfo,
  type UpdateDownloadProgress,
  type UpdatePortals,
} from '../../bridge/desktopUpdate';
import { resolveEditionProfile } from '../../core/editionProfile';
import { defineFeature, type OpResult, type StudioRuntime } from '../store/feature';
import { selectLocale, viewOf } from '../store/selectors';

export const FIRST_CHECK_DELAY_MS = 3000;
export const CHECK_INTERVAL_MS = 360 * 60 * 1000;
export const DESKTOP_CHECK_UPDATE_EVENT = 'desktop-check-update';

export interface UpdateSlice {
  info: DesktopUpdateInfo | null;
  checking: boolean;
  installing: boolean;
  progress: UpdateDownloadProgress | null;
  installSuccess: boolean;
  error: string | null;
  /** A check started from the settings row finished without an update. */
  checkedFromRow: boolean;
}

declare module '../store/feature' {
  interface FeatureSlices {
    update: UpdateSlice;
  }
  interface StudioOperations extends UpdateOperations {}
}

const initialUpdate = (): UpdateSlice => ({
  info: null,
  checking: false,
  installing: false,
  progress: null,
  installSuccess: false,
  error: null,
  checkedFromRow: false,
});

/** The two portals of the build's edition addresses. */
export function portalsOf(rt: Pick<StudioRuntime, 'core'>): UpdatePortals {
  const portal = (key: string) => {
    const profile = resolveEditionProfile(rt.core, key);
    return profile.ok ? profile.value.webPortalUrl : '';
  };
  return { chinaPortalUrl: portal('wexo-cn'), globalPortalUrl: portal('zentrova-global') };
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : typeof error === 'string' ? error : '');

function updateOperations(rt: StudioRuntime) {
  const english = () => selectLocale(viewOf(rt)) !== 'zh-Hans';
  const set = (patch: Partial<UpdateSlice>) => rt.setSlice('update', patch);

  return {
    /** Checks for a newer version; `openDialog` shows the dialog, `fromRow` marks a settings-row check. */
    async checkForUpdates(options: { openDialog?: boolean; fromRow?: boolean } = {}): Promise<OpResult> {
      if (options.openDialog) rt.set({ overlay: 'update' });
      // A check during an install, or once one awaits its restart, would hide
      // the progress or the restart button; the installed version is newest.
      const { checking, installing, installSuccess } = rt.slice('update');
      if (checking || installing || installSuccess) return { ok: true };
      set({ checking: true, error: null, installSuccess: false, checkedFromRow: false });
      const checked = await checkForUpdates(rt.state().edition, portalsOf(rt));
      set({ checking: false });
      if (checked.ok) {
        set({ info: checked.value, checkedFromRow: Boolean(options.fromRow) });
        return { ok: true };
      }
      const message = checked.error || (english() ? 'Unable to check for updates right now.' : '暂时无法检查更新，请稍后重试。');
      set({ error: message });
      return { ok: false, error: message };
    },

    async installNativeUpdate(): Promise<OpResult> {
      if (rt.slice('update').installing) return { ok: true };
      set({ installing: true, error: null, progress: { downloadedBytes: 0, totalBytes: null, percent: 0, phase: 'downloading' } });
      try {
        const result = await installUpdate((progress) => set({ progress }));
        if (result.ok && result.value) {
          const last = rt.slice('update').progress;
          set({
            installSuccess: true,
            progress: { downloadedBytes: last?.downloadedBytes ?? 0, totalBytes: last?.totalBytes ?? null, percent: 100, phase: 'ready' },
          });
          return { ok: true };
        }
        const message =
          (!result.ok && result.error) ||
          (english()
            ? 'Native updater package unavailable; please use the signed installer link below.'
            : '暂未检测到原生更新包，可直接下载下方官方签名安装包。');
        set({ progress: null, error: message });
        return { ok: false, error: message };
      } catch (error) {
        const message =
          messageOf(error) ||
          (english() ? 'In-app update failed; please download the signed installer below.' : '应用内更新下载失败，请使用下方官方安装包手动更新。');
        set({ progress: null, error: message });
        return { ok: false, error: message };
      } finally {
        set({ installing: false });
      }
    },

    async restartIntoUpdate(): Promise<OpResult> {
      return (await restartApp()) ? { ok: true } : { ok: false, error: english() ? 'Restart failed.' : '重启失败，请手动重新打开应用。' };
    },
  };
}

export type UpdateOperations = ReturnType<typeof updateOperations>;

export const updateFeature = defineFeature({
  key: 'update',
  initialState: initialUpdate,
  operations: updateOperations,
  // Update state is not per account: signing out keeps it.
  onSignOut: () => {},
  start(rt) {
    const first = setTimeout(() => void rt.ops.checkForUpdates(), FIRST_CHECK_DELAY_MS);
    const every = setInterval(() => void rt.ops.checkForUpdates(), CHECK_INTERVAL_MS);
    const unlisten = listenHost(DESKTOP_CHECK_UPDATE_EVENT, () => void rt.ops.checkForUpdates({ openDialog: true }));
    return () => {
      clearTimeout(first);
      clearInterval(every);
      unlisten();
    };
  },
});
