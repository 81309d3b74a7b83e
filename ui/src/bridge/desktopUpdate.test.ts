import { afterEach, describe, expect, it } from 'vitest';
import {
  DESKTOP_RUNTIME_REQUIRED,
  UPDATE_PROGRESS_EVENT,
  checkAppUpdate,
  checkDesktopUpdate,
  installUpdate,
  restartApp,
  type UpdateDownloadProgress,
} from './desktopUpdate';
import type { HostBridgeObject, HostEvent } from './hostGlobal';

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
    await expect(checkAppUpdate()).resolves.toMatchObject({ ok: true, data: { available: false, currentVersion: '1.2.1' } });
    const china = await checkDesktopUpdate('https://www.wexo.cn/app/assets/release-config.json', GLOBAL_PORTAL);
    expect(china).toMatchObject({
      hasUpdate: false,
      latestVersion: '1.2.1',
      downloadUrl: 'https://www.wexo.cn/downloads/wexo-macos-universal-1.2.1.dmg',
      pageUrl: 'https://www.wexo.cn/mac/',
    });
    const global = await checkDesktopUpdate('https://WWW.ZENTROVA.AI/app/assets/release-config.json', GLOBAL_PORTAL);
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
    await expect(installUpdate((p) => seen.push(p))).resolves.toEqual({ ok: true, installed: true });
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

  it('passes the release configuration check through and throws its message', async () => {
    installHost(async (command) => {
      expect(command).toBe('check_desktop_update');
      throw new Error('Disallowed update config host: api.wexo.cn');
    });
    await expect(checkDesktopUpdate('https://api.wexo.cn/x', GLOBAL_PORTAL)).rejects.toThrow(
      'Disallowed update config host: api.wexo.cn',
    );
  });
});
