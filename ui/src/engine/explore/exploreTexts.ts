// Texts of the explore tab: the card, its answer inputs and the act-complete card.
import type { Bilingual } from '../../shell/texts';

export const exploreTexts = {
  card: { zh: '情境卡', en: 'Scenario card' },
  leftAnswer: { zh: '选左侧：{label}', en: 'Left: {label}' },
  rightAnswer: { zh: '选右侧：{label}', en: 'Right: {label}' },
  dragHint: { zh: '左右拖动卡片作答', en: 'Drag the card left or right to answer' },
  sliderHint: {
    zh: '轻触或拖动下方滑块（或按数字键 1–5），选出你最真实的日常状态',
    en: 'Tap/drag track or press 1–5 to reveal your position',
  },
  sliderTrack: { zh: '日常状态滑块', en: 'Position slider' },
  sliderConfirm: { zh: '确认这个位置 →', en: 'Confirm Position →' },
  syncPending: { zh: '这张卡尚未同步，请稍后重试。', en: 'Sync pending.' },
  showAll: { zh: '显示全文', en: 'Show full text' },
  noCard: { zh: '暂时没有可以探索的情境卡。', en: 'No scenario cards to explore right now.' },
  // Act-complete card
  fiveDone: { zh: '已完成 5 张探索', en: '5 Cards Done' },
  skip: { zh: '先跳过', en: 'Skip' },
  continue: { zh: '继续', en: 'Continue' },
  oneMinCheck: { zh: '做 1 分钟小测 →', en: '1-Min Check →' },
  viewMap: { zh: '查看成长地图', en: 'View Growth Map' },
  nextSet: { zh: '继续下一组探索 →', en: 'Continue Next Set →' },
  rolesLabel: { zh: '沟通关系', en: 'Roles' },
} satisfies Record<string, Bilingual>;
