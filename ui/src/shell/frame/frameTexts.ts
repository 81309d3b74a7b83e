// Texts of the frame's chrome (Chinese for "zh-Hans", English otherwise).
import type { Bilingual } from '../texts';

export const frameTexts = {
  privacyBlur: { zh: '一键隐私雾化锁', en: 'Executive Privacy Blur Lock' },
  recommendedCamps: { zh: '推荐训练营', en: '' },
  enrolledCamps: { zh: '我的训练营 ({n})', en: 'Enrolled ({n})' },
  updateAvailable: { zh: '发现新版本 v{latest} · 点击更新', en: 'New version v{latest} available · Update' },
  upToDate: { zh: '当前已是最新版 v{current} · 点击检查更新', en: 'Up to date (v{current}) · Check for updates' },
  mainNavigation: { zh: '工作区', en: 'Workspaces' },
  account: { zh: '我的账户', en: 'My account' },
  campShelf: { zh: '训练营分类', en: 'Bootcamp shelf' },
  noTracksTitle: { zh: '这个版本还没有装入学习赛道', en: 'No skill tracks are installed in this version' },
  noTracksBody: {
    zh: '赛道内容随应用一起发布；更新到包含赛道的版本后，就能在这里切换。',
    en: 'Tracks ship with the app. Once a version that includes them is installed, you can switch between them here.',
  },
} satisfies Record<string, Bilingual>;
