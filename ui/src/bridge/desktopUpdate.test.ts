import { afterEach, describe, expect, it } from 'vitest';
import {
  DESKTOP_RUNTIME_REQUIRED,
  UPDATE_PROGRESS_EVENT,
  checkAppUpdate,
  checkDesktopUpdate,
  checkForUpdates,
  installUpdate,
  restartApp,
  type UpdateDownloadProgress,
} from './desktopUpdate';
import type { HostBridgeObject, HostEvent } from './hostGlobal';
import { expectOk } from '../testing/expectOk';

type Answer = (command: string, host: FakeHost) => Promise<unknown>;
interface FakeHost extends HostBridgeObject {
  emit(payload: unknown): void;
  listenerCount(): number;
}

function installHost(answer: Answer): FakeHost {
  const listeners = new Set<(e: HostEvent) => void>();
  const host: FakeHost = {
    invoke: (command) => answer(command, host),
    listen(event, handler) {
      if (event !== UPDATE_PROGRESS_EVENT) return () => {};
      listeners.add(handler);
      return () => listeners.delete(handler);
    },
    emit(payload) {
      for (const h of [...listeners]) h({ event: UPDATE_PROGRESS_EVENT, payload });
    },
    listenerCount: () => listeners.size,
  };
  window.__STUDIO_HOST__ = host;
  return host;
}

afterEach(() => {
  delete window.__STUDIO_HOST__;
});

const GLOBAL_PORTAL = 'https://www.zentrova.ai';

describe('outside the host', () => {
  it('reports no update with the links of the configuration address', async () => {
    await expect(checkAppUpdate()).resolves.toMatchObject({ ok: true, value: { available: false, currentVersion: '1.2.1' } });
    const china = expectOk(await checkDesktopUpdate('https://www.wexo.cn/app/assets/release-config.json', GLOBAL_PORTAL));
    expect(china).toMatchObject({
      hasUpdate: false,
      latestVersion: '1.2.1',
      downloadUrl: 'https://www.wexo.cn/downloads/wexo-macos-universal-1.2.1.dmg',
      pageUrl: 'https://www.wexo.cn/mac/',
    });
    const global = expectOk(await checkDesktopUpdate('https://WWW.ZENTROVA.AI/app/assets/release-config.json', GLOBAL_PORTAL));
    expect(global.downloadUrl).toBe('https://www.zentrova.ai/downloads/zentrova-macos-universal-1.2.1.dmg');
    expect(global.pageUrl).toBe('https://www.zentrova.ai/');
  });

  it('cannot install or restart', async () => {
    await expect(installUpdate()).resolves.toEqual({ ok: false, error: DESKTOP_RUNTIME_REQUIRED });
    await expect(restartApp()).resolves.toBe(false);
  });
});

describe('inside the host', () => {
  it('passes progress on while installing and stops listening afterwards', async () => {
    const payloads: UpdateDownloadProgress[] = [
      { downloadedBytes: 10, totalBytes: null, percent: null, phase: 'downloading' },
      { downloadedBytes: 10, totalBytes: 10, percent: 100, phase: 'installing' },
      { downloadedBytes: 10, totalBytes: 10, percent: 100, phase: 'ready' },
    ];
    const host = installHost(async (command, h) => {
      expect(command).toBe('install_app_update');
      for (const p of payloads) h.emit(p);
      return true;
    });
    const seen: UpdateDownloadProgress[] = [];
    await expect(installUpdate((p) => seen.push(p))).resolves.toEqual({ ok: true, value: true });
    expect(seen).toEqual(payloads);
    expect(host.listenerCount()).toBe(0);
  });

  it.each([
    ['install', () => installUpdate(), { ok: false, error: 'Failed to download and install update: x' }],
    ['update check', () => checkAppUpdate(), { ok: false, error: 'Failed to download and install update: x' }],
    ['restart', () => restartApp(), false],
  ])('turns a failed %s into its answer', async (_name, call, expected) => {
    const host = installHost(async () => Promise.reject('Failed to download and install update: x'));
    await expect(call()).resolves.toEqual(expected);
    expect(host.listenerCount()).toBe(0);
  });

  it('passes the release configuration check through with its message', async () => {
    installHost(async (command) => {
      expect(command).toBe('check_desktop_update');
      throw new Error('Disallowed update config host: api.wexo.cn');
    });
    await expect(checkDesktopUpdate('https://api.wexo.cn/x', GLOBAL_PORTAL)).resolves.toEqual({
      ok: false,
      error: 'Disallowed update config host: api.wexo.cn',
    });
  });
});

describe('checkForUpdates', () => {
  const PORTALS = { chinaPortalUrl: 'https://www.wexo.cn', globalPortalUrl: GLOBAL_PORTAL };
  const CHINA = { editionId: 'wexo-cn', webPortalUrl: 'https://www.wexo.cn/' };
  const LOCKED = { editionId: 'zentrova-listening', webPortalUrl: 'https://listen.zentrova.ai/' };

  it.each([
    [CHINA, 'https://www.wexo.cn/downloads/wexo-macos-universal-1.3.0.dmg', 'https://www.wexo.cn/mac/'],
    [LOCKED, 'https://www.zentrova.ai/downloads/zentrova-macos-universal-1.3.0.dmg', 'https://listen.zentrova.ai/'],
  ])('takes an update the updater found, installable in the app (%o)', async (edition, downloadUrl, pageUrl) => {
    installHost(async (command) => {
      expect(command).toBe('check_app_update');
      return { available: true, currentVersion: '', latestVersion: '1.3.0', notes: null, pubDate: null };
    });
    await expect(checkForUpdates(edition, PORTALS)).resolves.toEqual({
      ok: true,
      value: {
        currentVersion: '1.2.1',
        latestVersion: '1.3.0',
        hasUpdate: true,
        downloadUrl,
        pageUrl,
        sha256: null,
        sizeBytes: null,
        displaySize: null,
        releaseNotes: null,
        nativeInstallAvailable: true,
      },
    });
  });

  it.each([
    ['no update', async () => ({ available: false, currentVersion: '1.2.1', latestVersion: null, notes: null, pubDate: null })],
    ['an update without a version', async () => ({ available: true, currentVersion: '1.2.1', latestVersion: null, notes: null, pubDate: null })],
    ['a failed updater', async () => Promise.reject('Update check failed: x')],
  ])('asks the release configuration after %s', async (_name, updater) => {
    const configUrls: unknown[] = [];
    installHost(async (command) => {
      if (command === 'check_app_update') return updater();
      configUrls.push(command);
      throw 'Update config returned HTTP 404';
    });
    await expect(checkForUpdates(LOCKED, PORTALS)).resolves.toEqual({ ok: false, error: 'Update config returned HTTP 404' });
    expect(configUrls).toEqual(['check_desktop_update']);
  });

  it('reads the release configuration of the edition', async () => {
    const asked: unknown[] = [];
    const answer = { currentVersion: '1.2.1', latestVersion: '1.2.1', hasUpdate: false };
    const host: HostBridgeObject = {
      invoke: async (command, args) => {
        if (command === 'check_app_update') return { available: false, currentVersion: '1.2.1', latestVersion: null, notes: null, pubDate: null };
        asked.push(args?.configUrl);
        return answer;
      },
      listen: () => () => {},
    };
    window.__STUDIO_HOST__ = host;
    await expect(checkForUpdates(CHINA, PORTALS)).resolves.toEqual({ ok: true, value: answer });
    await checkForUpdates(LOCKED, PORTALS);
    expect(asked).toEqual([
      'https://www.wexo.cn/app/assets/release-config.json',
      'https://listen.zentrova.ai/app/assets/release-config.json',
    ]);
  });

  it('outside the host reports no update with the links of the configuration address', async () => {
    const info = expectOk(await checkForUpdates(CHINA, PORTALS));
    expect(info).toMatchObject({ hasUpdate: false, pageUrl: 'https://www.wexo.cn/mac/' });
    expect(info.nativeInstallAvailable).toBeUndefined();
  });
});
