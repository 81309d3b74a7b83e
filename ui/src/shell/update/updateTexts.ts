// Texts of the update dialog and the settings page's update row.
import type { Bilingual } from '../texts';

export const updateTexts = {
  title: { zh: '软件版本更新', en: 'Software Update' },
  badgeAvailable: { zh: '发现新版本', en: 'Update Available' },
  badgeCheck: { zh: '版本检查', en: 'Version Check' },
  upToDateTitle: { zh: '当前已是最新版 v{current}', en: "You're up to date (v{current})" },
  checking: { zh: '正在核验最新版本…', en: 'Checking latest release…' },
  signed: { zh: 'Apple Developer ID 官方签名公证 · {size}', en: 'Apple Notarized Developer ID · {size}' },
  installingPhase: { zh: '正在校验签名并写入更新…', en: 'Verifying signature & installing…' },
  downloadingPhase: { zh: '正在下载官方签名更新包…', en: 'Downloading signed update…' },
  installed: {
    zh: '✓ 新版本已下载并完成安装。点击下方按钮一键重启即可立即启用新版本（点击左上角红叉仅隐藏窗口不会重启）。',
    en: '✓ Update installed. Click below to relaunch immediately into the new version.',
  },
  restartNow: { zh: '立即重启生效', en: 'Restart Now' },
  installNow: { zh: '立即在应用内升级', en: 'Install Update Now' },
  installingButton: { zh: '正在下载并安装更新…', en: 'Downloading & Installing…' },
  downloadInstaller: { zh: '立即下载新版安装包', en: 'Download Latest Installer' },
  openPage: { zh: '查看官网下载页', en: 'Open Download Page' },
  remindLater: { zh: '稍后提醒', en: 'Remind me later' },
  latestNotarized: { zh: '你的客户端已经是官方最新公证版本，无需更新。', en: 'You already have the latest notarized desktop release.' },
  downloadPage: { zh: '查看官网下载页', en: 'Download Page' },
  done: { zh: '知道了', en: 'Done' },
  progressLabel: { zh: '更新进度', en: 'Update progress' },

  rowTitle: { zh: '桌面端软件更新', en: 'Desktop Software Updates' },
  rowChecking: { zh: '正在核验官方最新版本…', en: 'Checking latest release…' },
  rowInstalled: {
    zh: '✓ 更新已安装完成，点击右侧「立即重启生效」即可启用新版本。',
    en: '✓ Update installed. Click "Restart Now" to apply.',
  },
  rowError: { zh: '检查更新暂不可用：{error}', en: 'Update check unavailable: {error}' },
  rowAvailable: { zh: '发现新版本 v{latest}（当前 v{current}）', en: 'New version v{latest} available (current v{current})' },
  rowLatest: { zh: '当前已是最新版本 v{current}', en: 'You are on the latest version (v{current})' },
  rowIdle: { zh: '当前版本 v{current} · Apple 官方公证版本', en: 'Version v{current} · Apple notarized release' },
  rowInstallingPhase: { zh: '正在安装更新…', en: 'Installing update…' },
  rowDownloadingPhase: { zh: '正在下载更新包…', en: 'Downloading update…' },
  rowDownloadingPercent: { zh: '下载中 {n}%', en: 'Downloading {n}%' },
  rowInstallingButton: { zh: '安装中…', en: 'Installing…' },
  rowUpgrade: { zh: '一键升级 v{latest}', en: 'Upgrade to v{latest}' },
  rowDownload: { zh: '下载更新 v{latest}', en: 'Download v{latest}' },
  rowCheck: { zh: '检查更新', en: 'Check for Updates' },
  rowCheckingButton: { zh: '检查中…', en: 'Checking…' },
} satisfies Record<string, Bilingual>;

/** The drawn width of the bar: max(8, percent), or 15 while the size is unknown. */
export const barPercent = (percent: number | null | undefined) => Math.max(8, percent ?? 15);

export const percentText = (percent: number | null | undefined) => (percent == null ? '…' : `${percent}%`);
