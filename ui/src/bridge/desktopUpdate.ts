// Bridge operations of desktop updates: the two checks, the in-app install
// with its progress events, and the restart into the new version.
import { invokeHost, isInsideHost, rejectionMessage } from './bridge';
import { APP_VERSION } from './platformInfo';

/** `AppUpdateInfo` of `check_app_update`. */
export interface AppUpdateInfo {
  available: boolean;
  currentVersion: string;
  latestVersion: string | null;
  notes: string | null;
  pubDate: string | null;
}

/** `DesktopUpdateCheckResult` of `check_desktop_update`. */
export interface DesktopUpdateCheckResult {
  currentVersion: string;
  latestVersion: string;
  hasUpdate: boolean;
  downloadUrl: string;
  pageUrl: string;
  sha256: string | null;
  sizeBytes: number | null;
  displaySize: string | null;
  releaseNotes: string | null;
}

/** `UpdateDownloadProgressEvent` */
export interface UpdateDownloadProgress {
  downloadedBytes: number;
  totalBytes: number | null;
  percent: number | null;
  phase: 'downloading' | 'installing' | 'ready';
}

export type BridgeResult<T> = { ok: true; data: T } | { ok: false; error: string };
export type InstallResult = { ok: true; installed: boolean } | { ok: false; error: string };

export const UPDATE_PROGRESS_EVENT = 'studio://update-download-progress';
export const DESKTOP_RUNTIME_REQUIRED = 'In-app binary updates require the desktop runtime.';

export async function checkAppUpdate(): Promise<BridgeResult<AppUpdateInfo>> {
  if (!isInsideHost()) {
    return {
      ok: true,
      data: { available: false, currentVersion: APP_VERSION, latestVersion: null, notes: null, pubDate: null },
    };
  }
  try {
    return { ok: true, data: await invokeHost<AppUpdateInfo>('check_app_update') };
  } catch (error) {
    return { ok: false, error: rejectionMessage(error) };
  }
}

/**
 * The release configuration's answer; throws with the host's message. In a
 * plain browser: no update, with the fallback links of the address (global
 * links when its host contains the global portal's domain).
 */
export async function checkDesktopUpdate(configUrl: string, globalPortalUrl: string): Promise<DesktopUpdateCheckResult> {
  if (isInsideHost()) {
    try {
      return await invokeHost<DesktopUpdateCheckResult>('check_desktop_update', { configUrl });
    } catch (error) {
      throw new Error(rejectionMessage(error));
    }
  }
  const host = hostOf(configUrl);
  const globalDomain = hostOf(globalPortalUrl).replace(/^www\./, '');
  const global = globalDomain !== '' && host.includes(globalDomain);
  const brand = global ? 'zentrova' : 'wexo';
  return {
    currentVersion: APP_VERSION,
    latestVersion: APP_VERSION,
    hasUpdate: false,
    downloadUrl: `https://${host}/downloads/${brand}-macos-universal-${APP_VERSION}.dmg`,
    pageUrl: `https://${host}${global ? '/' : '/mac/'}`,
    sha256: null,
    sizeBytes: null,
    displaySize: null,
    releaseNotes: null,
  };
}

/** Installs the update the updater finds, passing every progress payload on. */
export async function installUpdate(onProgress?: (progress: UpdateDownloadProgress) => void): Promise<InstallResult> {
  if (!isInsideHost()) return { ok: false, error: DESKTOP_RUNTIME_REQUIRED };
  const { listen } = await import('./events');
  let active = true;
  const unsubscribe = listen<UpdateDownloadProgress>(UPDATE_PROGRESS_EVENT, ({ payload }) => {
    if (active) onProgress?.(payload);
  });
  try {
    return { ok: true, installed: await invokeHost<boolean>('install_app_update') };
  } catch (error) {
    return { ok: false, error: rejectionMessage(error) };
  } finally {
    active = false;
    unsubscribe();
  }
}

/** True when the restart was requested; false outside the host or on failure. */
export async function restartApp(): Promise<boolean> {
  if (!isInsideHost()) return false;
  try {
    await invokeHost('restart_app');
    return true;
  } catch {
    return false;
  }
}

function hostOf(url: string): string {
  try {
    return new URL(url).hostname.toLowerCase();
  } catch {
    return '';
  }
}

/** Update information of the screens: the release configuration's keys plus the in-app install flag. */
export interface DesktopUpdateInfo extends DesktopUpdateCheckResult {
  nativeInstallAvailable?: boolean;
}

/** The fields of the edition profile the update check reads. */
export interface UpdateEdition {
  editionId: string;
  webPortalUrl: string;
}

/** The two portals of the build's edition addresses. */
export interface UpdatePortals {
  chinaPortalUrl: string;
  globalPortalUrl: string;
}

export const CHINA_EDITION_ID = 'wexo-cn';
const RELEASE_CONFIG_PATH = '/app/assets/release-config.json';

const withoutTrailingSlash = (url: string) => url.replace(/\/$/, '');
const isChinaEdition = (edition: UpdateEdition) => edition.editionId === CHINA_EDITION_ID;

/** Where the release configuration of the edition lives. */
export function releaseConfigUrl(edition: UpdateEdition, portals: UpdatePortals): string {
  const portal = isChinaEdition(edition) ? portals.chinaPortalUrl : edition.webPortalUrl;
  return `${withoutTrailingSlash(portal)}${RELEASE_CONFIG_PATH}`;
}

/** The edition's download page. */
export function downloadPageUrl(edition: UpdateEdition, portals: UpdatePortals): string {
  return isChinaEdition(edition)
    ? `${withoutTrailingSlash(portals.chinaPortalUrl)}/mac/`
    : `${withoutTrailingSlash(edition.webPortalUrl)}/`;
}

/**
 * The updater first (only it allows an in-app install), else the release
 * configuration; throws with the release configuration check's message.
 */
export async function checkForUpdates(edition: UpdateEdition, portals: UpdatePortals): Promise<DesktopUpdateInfo> {
  const app = await checkAppUpdate();
  if (app.ok && app.data.available && app.data.latestVersion) {
    const china = isChinaEdition(edition);
    const portal = withoutTrailingSlash(china ? portals.chinaPortalUrl : portals.globalPortalUrl);
    const brand = china ? 'wexo' : 'zentrova';
    return {
      currentVersion: app.data.currentVersion || APP_VERSION,
      latestVersion: app.data.latestVersion,
      hasUpdate: true,
      downloadUrl: `${portal}/downloads/${brand}-macos-universal-${app.data.latestVersion}.dmg`,
      pageUrl: downloadPageUrl(edition, portals),
      sha256: null,
      sizeBytes: null,
      displaySize: null,
      releaseNotes: app.data.notes ?? null,
      nativeInstallAvailable: true,
    };
  }
  return checkDesktopUpdate(releaseConfigUrl(edition, portals), portals.globalPortalUrl);
}
