// Platform information: derived from the browser first, replaced by the
// host's record inside the host.
import { valueOr } from '../result';
import { invokeHost, isInsideHost } from './bridge';

export const APP_VERSION = '1.2.1';

export interface PlatformRuntimeInfo {
  os: 'macos' | 'windows' | 'linux';
  arch: 'x86_64' | 'aarch64';
  appVersion: string;
  isMacos: boolean;
  isWindows: boolean;
  modSymbol: string;
}

export function browserPlatformInfo(userAgent: string, platform: string): PlatformRuntimeInfo {
  const text = `${userAgent} ${platform}`;
  const lower = text.toLowerCase();
  const os: PlatformRuntimeInfo['os'] = lower.includes('win')
    ? 'windows'
    : lower.includes('linux') && !lower.includes('mac')
      ? 'linux'
      : 'macos';
  const arch = lower.includes('arm') || lower.includes('aarch64') ? 'aarch64' : 'x86_64';
  return {
    os,
    arch,
    appVersion: APP_VERSION,
    isMacos: os === 'macos',
    isWindows: os === 'windows',
    modSymbol: os === 'macos' ? '⌘' : 'Ctrl+',
  };
}

export function currentBrowserPlatformInfo(): PlatformRuntimeInfo {
  const nav = typeof navigator === 'undefined' ? undefined : navigator;
  return browserPlatformInfo(nav?.userAgent ?? '', nav?.platform ?? '');
}

/** The host's record inside the host; the browser-derived one otherwise or on failure. */
export async function loadPlatformInfo(): Promise<PlatformRuntimeInfo> {
  const derived = currentBrowserPlatformInfo();
  if (!isInsideHost()) return derived;
  return valueOr(await invokeHost('get_platform_runtime_info'), derived);
}

/** "⌘K" / "⌘⇧K" on macOS, "Ctrl+K" / "Ctrl+Shift+K" elsewhere. */
export function shortcutLabel(info: PlatformRuntimeInfo, letter: string, shift = false): string {
  const key = letter.toUpperCase();
  if (info.isMacos) return shift ? `⌘⇧${key}` : `⌘${key}`;
  return shift ? `Ctrl+Shift+${key}` : `Ctrl+${key}`;
}
