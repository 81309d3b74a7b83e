// The updater's raw failures become the program's own words in both languages;
// the program's own texts and unknown messages pass through.
import { describe, expect, it } from 'vitest';
import { DESKTOP_RUNTIME_REQUIRED } from '../../bridge/desktopUpdate';
import { updateErrorText } from './updateErrors';

describe('update failures in the learner’s words', () => {
  it.each([
    ['Update config returned HTTP 404', '官网暂未发布桌面版更新信息，请稍后再查看。', 'No desktop release has been published yet. Please check again later.'],
    ['Update config returned HTTP 503', '更新服务暂时不可用，请稍后重试。', 'The update service is unavailable right now. Please try again later.'],
    ['Failed to reach update config: Timeout was reached', '无法连接更新服务，请检查网络后重试。', 'Couldn’t reach the update service. Check your connection and try again.'],
    ['Invalid release-config JSON: syntax error', '更新信息暂时无法读取，请稍后重试。', 'The update information couldn’t be read. Please try again later.'],
    ['Missing desktopDownloads.macosUniversal in release-config', '更新信息暂时无法读取，请稍后重试。', 'The update information couldn’t be read. Please try again later.'],
    ['Disallowed update config host: example.org', '此版本的更新地址不可用，请前往官网下载最新版本。', 'This version can’t look for updates by itself. Please get the latest version from the website.'],
    ['Update check failed: no platform entry', '暂时无法检查更新，请稍后重试。', 'Unable to check for updates right now.'],
    [DESKTOP_RUNTIME_REQUIRED, '这里暂不支持应用内更新，请使用官方安装包。', 'In-app updates aren’t available here; please use the signed installer.'],
    [
      'Failed to download and install update: The signature verification failed',
      '更新包未通过签名校验，未做任何安装。请使用下方官方安装包。',
      'The update package failed its signature check, so nothing was installed. Please use the signed installer below.',
    ],
    [
      'Failed to download and install update: Download request failed with status: 500',
      '应用内更新下载失败，请使用下方官方安装包手动更新。',
      'In-app update failed; please download the signed installer below.',
    ],
  ])('%s', (raw, zh, en) => {
    expect(updateErrorText(raw, true)).toBe(zh);
    expect(updateErrorText(raw, false)).toBe(en);
  });

  it('keeps the program’s own texts and unknown messages as they are', () => {
    for (const own of ['暂时无法检查更新，请稍后重试。', 'Restart failed.', '签名校验失败']) {
      expect(updateErrorText(own, true)).toBe(own);
      expect(updateErrorText(own, false)).toBe(own);
    }
  });
});
