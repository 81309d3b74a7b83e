// Texts of the discover workspace's frame: its tabs, header and footer. The
// tab names and the undo button exist in every locale; the rest is Chinese
// or English like the other screens' own texts.
import type { Bilingual } from '../../shell/texts';

type PerLocale = Record<'zh-Hans' | 'ja' | 'es' | 'de' | 'en', string>;

export const tabNames: Record<'explore' | 'map' | 'check', PerLocale> = {
  explore: { 'zh-Hans': '探索', ja: '探索', es: 'Explorar', de: 'Entdecken', en: 'Explore' },
  map: { 'zh-Hans': '成长地图', ja: '成長マップ', es: 'Mapa', de: 'Lernkarte', en: 'Growth Map' },
  check: { 'zh-Hans': '测评', ja: '診断', es: 'Test', de: 'Check', en: 'Check' },
};

export const undoLabel: PerLocale = {
  'zh-Hans': '返回上一张 (Z)',
  ja: '前のカードに戻る (Z)',
  es: 'Tarjeta anterior (Z)',
  de: 'Vorherige Karte (Z)',
  en: 'Previous (Z)',
};

export const inLocale = (table: PerLocale, locale: string): string => table[locale as keyof PerLocale] ?? table.en;

export const discoverTexts = {
  tabs: { zh: '探索工作区', en: 'Discover workspace' },
  signals: { zh: '已探情境', en: 'Signals' },
  topicsLit: { zh: '已点亮课题', en: 'Topics Lit' },
  checked: { zh: '已测评', en: 'Checked' },
  matchedCamp: { zh: '推荐训练营', en: 'Matched Camp' },
  actCounter: { zh: '本组进度', en: 'Set progress' },
  noTrack: { zh: '当前学习赛道没有可用内容。', en: 'This track has no content to explore.' },
} satisfies Record<string, Bilingual>;
