// The updater's failures in the learner's words. The host and the updater
// answer in developer English ("Update config returned HTTP 404"); the dialog
// and the settings row show what happened and what to do instead. Texts that
// are already the program's own (the fallbacks of the update operations) and
// anything unknown pass through unchanged.
import { DESKTOP_RUNTIME_REQUIRED } from '../../bridge/desktopUpdate';
import type { Bilingual } from '../texts';

const notPublished: Bilingual = {
  zh: '官网暂未发布桌面版更新信息，请稍后再查看。',
  en: 'No desktop release has been published yet. Please check again later.',
};
const serviceDown: Bilingual = {
  zh: '更新服务暂时不可用，请稍后重试。',
  en: 'The update service is unavailable right now. Please try again later.',
};
const unreachable: Bilingual = {
  zh: '无法连接更新服务，请检查网络后重试。',
  en: 'Couldn’t reach the update service. Check your connection and try again.',
};
const unreadable: Bilingual = {
  zh: '更新信息暂时无法读取，请稍后重试。',
  en: 'The update information couldn’t be read. Please try again later.',
};
const misconfigured: Bilingual = {
  zh: '此版本的更新地址不可用，请前往官网下载最新版本。',
  en: 'This version can’t look for updates by itself. Please get the latest version from the website.',
};
const checkFailed: Bilingual = {
  zh: '暂时无法检查更新，请稍后重试。',
  en: 'Unable to check for updates right now.',
};
const inAppUnavailable: Bilingual = {
  zh: '这里暂不支持应用内更新，请使用官方安装包。',
  en: 'In-app updates aren’t available here; please use the signed installer.',
};
const signatureRejected: Bilingual = {
  zh: '更新包未通过签名校验，未做任何安装。请使用下方官方安装包。',
  en: 'The update package failed its signature check, so nothing was installed. Please use the signed installer below.',
};
const installFailed: Bilingual = {
  zh: '应用内更新下载失败，请使用下方官方安装包手动更新。',
  en: 'In-app update failed; please download the signed installer below.',
};

/** First match wins; `test` sees the raw message. */
const RULES: { test: (message: string) => boolean; text: Bilingual }[] = [
  { test: (m) => /^Update config returned HTTP (404|410)\b/.test(m), text: notPublished },
  { test: (m) => m.startsWith('Update config returned HTTP '), text: serviceDown },
  { test: (m) => m.startsWith('Failed to reach update config: '), text: unreachable },
  { test: (m) => m.startsWith('Invalid release-config JSON') || m.startsWith('Missing desktopDownloads.'), text: unreadable },
  {
    test: (m) =>
      m.startsWith('Invalid update config URL') ||
      m.startsWith('Only HTTPS update config URLs') ||
      m.startsWith('Disallowed update config host') ||
      m.startsWith('HTTP client error: '),
    text: misconfigured,
  },
  { test: (m) => m.startsWith('Update check failed: '), text: checkFailed },
  { test: (m) => m.startsWith('Updater unavailable: ') || m === DESKTOP_RUNTIME_REQUIRED, text: inAppUnavailable },
  { test: (m) => m.startsWith('Failed to download and install update: ') && /signature/i.test(m), text: signatureRejected },
  { test: (m) => m.startsWith('Failed to download and install update: '), text: installFailed },
];

/** The text the screens show for an update failure `message`. */
export function updateErrorText(message: string, chinese: boolean): string {
  const rule = RULES.find(({ test }) => test(message));
  if (!rule) return message;
  return chinese ? rule.text.zh : rule.text.en;
}
