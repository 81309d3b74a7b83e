// Bridge operations of desktop updates: the two checks, the in-app install
// with its progress events, and the restart into the new version. Every
// operation answers a Result and never throws.
import { failure, ok, type Result } from '../result';
import { invokeHost, isInsideHost } from './bridge';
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

export const UPDATE_PROGRESS_EVENT = 'studio://update-download-progress';
export const DESKTOP_RUNTIME_REQUIRED = 'In-app binary updates require the desktop runtime.';

/** The updater's answer; outside the host: no update. */
export async function checkAppUpdate(): Promise<Result<AppUpdateInfo>> {
  if (!isInsideHost()) {
    return ok({ available: false, currentVersion: APP_VERSION, latestVersion: null, notes: null, pubDate: null });
  }
  return invokeHost('check_app_update');
}

/**
 * The release configuration's answer; the error is the host's message. In a
 * plain browser: no update, with the fallback links of the address (global
 * links when its host contains the global portal's domain).
 */
export async function checkDesktopUpdate(
  configUrl: string,
  globalPortalUrl: string,
): Promise<Result<DesktopUpdateCheckResult>> {
  if (isInsideHost()) return invokeHost('check_desktop_update', { configUrl });
  const host = hostOf(configUrl);
  const globalDomain = hostOf(globalPortalUrl).replace(/^www\./, '');
  const global = globalDomain !== '' && host.includes(globalDomain);
  const brand = global ? 'zentrova' : 'wexo';
  return ok({
    currentVersion: APP_VERSION,
    latestVersion: APP_VERSION,
    hasUpdate: false,
    downloadUrl: `https://${host}/downloads/${brand}-macos-universal-${APP_VERSION}.dmg`,
    pageUrl: `https://${host}${global ? '/' : '/mac/'}`,
    sha256: null,
    sizeBytes: null,
    displaySize: null,
    releaseNotes: null,
  });
}

/**
 * Installs the update the updater finds, passing every progress payload on;
 * the value is whether an update was installed.
 */
export async function installUpdate(
  onProgress?: (progress: UpdateDownloadProgress) => void,
): Promise<Result<boolean>> {
  if (!isInsideHost()) return failure(DESKTOP_RUNTIME_REQUIRED);
  const { listen } = await import('./events');
  let active = true;
  const unsubscribe = listen<UpdateDownloadProgress>(UPDATE_PROGRESS_EVENT, ({ payload }) => {
    if (active) onProgress?.(payload);
  });
  try {
    return await invokeHost('install_app_update');
  } finally {
    active = false;
    unsubscribe();
  }
}

/** True when the restart was requested; false outside the host or on failure. */
export async function restartApp(): Promise<boolean> {
  if (!isInsideHost()) return false;
  return (await invokeHost('restart_app')).ok;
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
 * configuration; the error is the release configuration check's message.
 */
export async function checkForUpdates(
  edition: UpdateEdition,
  portals: UpdatePortals,
): Promise<Result<DesktopUpdateInfo>> {
  const app = await checkAppUpdate();
  if (app.ok && app.value.available && app.value.latestVersion) {
    const china = isChinaEdition(edition);
    const portal = withoutTrailingSlash(china ? portals.chinaPortalUrl : portals.globalPortalUrl);
    const brand = china ? 'wexo' : 'zentrova';
    return ok({
      currentVersion: app.value.currentVersion || APP_VERSION,
      latestVersion: app.value.latestVersion,
      hasUpdate: true,
      downloadUrl: `${portal}/downloads/${brand}-macos-universal-${app.value.latestVersion}.dmg`,
      pageUrl: downloadPageUrl(edition, portals),
      sha256: null,
      sizeBytes: null,
      displaySize: null,
      releaseNotes: app.value.notes ?? null,
      nativeInstallAvailable: true,
    });
  }
  return checkDesktopUpdate(releaseConfigUrl(edition, portals), portals.globalPortalUrl);
}
