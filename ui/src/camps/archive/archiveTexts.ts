// Texts of the vault's archive: works, enrolled camps and their tabs.
import type { Bilingual } from '../../shell/texts';

export const archiveTexts = {
  eyebrow: { zh: '每一步都有迹可循', en: 'Your learning archive' },
  title: { zh: '把练习，变成自己的表达。', en: 'Practice, made yours.' },
  syncHint: { zh: '登录云端跨设备同步', en: 'Sync across devices' },
  tabs: { zh: '作品档案分区', en: 'Archive sections' },
  artifactsTab: { zh: '成长记录与作品 ({n})', en: 'Artifacts ({n})' },
  enrolledTab: { zh: '我的训练营 ({n})', en: 'Enrolled ({n})' },
  ordersTab: { zh: '订单与权益', en: 'Orders' },
  startPractice: { zh: '前往今日成长写下第一篇', en: 'Start Today’s Practice' },
  syncing: { zh: '正在同步云端作品档案…', en: 'Syncing cloud works archive…' },
  cloudWorks: { zh: '云端作品档案 ({n})', en: 'Cloud Works Archive ({n})' },
  refresh: { zh: '刷新云端', en: 'Refresh' },
  loadMore: { zh: '加载更多云端作品', en: 'Load more cloud works' },
  campWork: { zh: '训练营作品', en: 'Camp Work' },
  growthWork: { zh: '成长练习作品', en: 'Growth Work' },
  submission: { zh: '第 {n} 次提交', en: 'Submission #{n}' },
  hasLetter: { zh: '含教练回信', en: 'Has Coach Letter' },
  viewDetails: { zh: '查看作业与回信', en: 'View Details' },
  hideDetails: { zh: '收起详情', en: 'Hide' },
  loadingDetails: { zh: '加载作业详情…', en: 'Loading details…' },
  revision: { zh: '第 {n} 次提交 · {time}', en: 'Submission #{n} · {time}' },
  letter: { zh: '教练点评回信', en: 'Coach Feedback' },
  exported: { zh: '✓ 已导出至 {path}', en: '✓ Exported to {path}' },
  reveal: { zh: '在访达中显示', en: 'Reveal in Finder' },
  /** The same off the Mac, where there is no Finder. */
  showInFolder: { zh: '在文件夹中显示', en: 'Show in Folder' },
  exportFailed: { zh: '导出手卡失败，请稍后重试。', en: 'Failed to export Markdown handcard.' },
  before: { zh: '修改前：', en: 'Before: ' },
  localWorks: { zh: '本机作品', en: 'On this device' },
} satisfies Record<string, Bilingual>;
