import { afterEach, describe, expect, it, vi } from 'vitest';
import { browserPlatformInfo, loadPlatformInfo, shortcutLabel } from './platformInfo';

describe('browser-derived platform record', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Win32', 'windows', 'x86_64'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', 'Linux x86_64', 'linux', 'x86_64'],
    ['Mozilla/5.0 (X11; Linux aarch64)', 'Linux aarch64', 'linux', 'aarch64'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'MacIntel', 'macos', 'x86_64'],
    ['Mozilla/5.0 (Macintosh; ARM Mac OS X)', 'MacIntel', 'macos', 'aarch64'],
    ['Mozilla/5.0 (X11; Linux; like Mac)', '', 'macos', 'x86_64'],
    ['', '', 'macos', 'x86_64'],
  ])('%s / %s → %s %s', (ua, platform, os, arch) => {
    const info = browserPlatformInfo(ua, platform);
    expect(info).toEqual({
      os,
      arch,
      appVersion: '1.2.1',
      isMacos: os === 'macos',
      isWindows: os === 'windows',
      modSymbol: os === 'macos' ? '⌘' : 'Ctrl+',
    });
  });

  it('labels shortcuts per platform', () => {
    const mac = browserPlatformInfo('Macintosh', 'MacIntel');
    const linux = browserPlatformInfo('X11; Linux x86_64', 'Linux');
    expect([shortcutLabel(mac, 'k'), shortcutLabel(mac, 'k', true)]).toEqual(['⌘K', '⌘⇧K']);
    expect([shortcutLabel(linux, 'k'), shortcutLabel(linux, 'k', true)]).toEqual(['Ctrl+K', 'Ctrl+Shift+K']);
  });
});

describe('platform information from the host', () => {
  afterEach(() => {
    delete window.__STUDIO_HOST__;
  });

  const hostRecord = {
    os: 'linux',
    arch: 'aarch64',
    appVersion: '1.2.1',
    isMacos: false,
    isWindows: false,
    modSymbol: 'Ctrl+',
  };

  it('uses the host answer inside the host', async () => {
    const invoke = vi.fn().mockResolvedValue(hostRecord);
    window.__STUDIO_HOST__ = { invoke, listen: () => () => {} };
    await expect(loadPlatformInfo()).resolves.toEqual(hostRecord);
    expect(invoke).toHaveBeenCalledWith('get_platform_runtime_info', {});
  });

  it('keeps the derived record when the host call fails', async () => {
    window.__STUDIO_HOST__ = { invoke: vi.fn().mockRejectedValue('boom'), listen: () => () => {} };
    const info = await loadPlatformInfo();
    expect(info.appVersion).toBe('1.2.1');
    expect(info).not.toEqual(hostRecord);
  });
});
