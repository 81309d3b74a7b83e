// Texts of the camp views outside the workbench: Daily Growth rows and
// check-ins, the growth map's camp wall, the vault's enrolled camps.
import type { Bilingual } from '../../shell/texts';

export const progressTexts = {
  day: { zh: '第 {n} 天', en: 'Day {n}' },
  newFeedback: { zh: '有新点评', en: 'New feedback' },
  doneToday: { zh: '今日已完成', en: 'Done today' },
  campRows: { zh: '今日训练营', en: 'Today’s Bootcamps' },
  maintenanceTitle: { zh: '结营巩固回访（D14 / D35 / D78）', en: 'Post-Camp Transfer (D14 / D35 / D78)' },
  reviewDone: { zh: '已巩固', en: 'Done' },
  reviewDue: { zh: '今日可回访', en: 'Due' },
  reviewHeading: { zh: '结营巩固 · 第 {n} 天', en: 'Post-Camp Maintenance · Day {n}' },
  reviewScheduled: { zh: '计划回访日期：{date}', en: 'Scheduled check-in: {date}' },
  reviewPrompt: { zh: '巩固复盘问题', en: 'Retention Prompt' },
  reviewPlaceholder: { zh: '写下你近期一次真实应用、卡点或微调……', en: 'Write a quick note on one real-world application or tweak…' },
  reviewSave: { zh: '完成本次巩固', en: 'Save Maintenance Check' },
  reviewUpdate: { zh: '更新巩固记录', en: 'Update Reflection' },
  reviewSavedLocal: {
    zh: '结营巩固记录已保存在本机（联网登录后自动同步到成长地图）。',
    en: 'Saved locally on this device (syncs when signed in).',
  },
  reviewSavedSynced: { zh: '结营巩固记录已保存并同步写回成长地图。', en: 'Maintenance reflection saved and synced to your Growth Map.' },

  wallTitle: { zh: '训练营专属成长图', en: 'Bootcamp Growth Maps' },
  wallActive: { zh: '已点亮 {n} 门训练营，点击进入本营专属地图', en: '{n} active bootcamp map(s) — click to open' },
  wallNone: { zh: '报名训练营后，你的每日实战轨迹将在这里实时点亮', en: 'Enroll in a bootcamp to light up your daily practice dial' },
  cardActive: { zh: '学习中', en: 'Active' },
  cardLocked: { zh: '待点亮', en: 'Locked' },
  cardDays: { zh: '天', en: 'days' },
  cardPreview: { zh: '待开启', en: 'preview' },
  openMap: { zh: '进入本营地图', en: 'Open Camp Map' },
  previewCamp: { zh: '了解并点亮', en: 'Preview Camp' },
  guideTitleComm: { zh: '训练营专属成长地图预览', en: 'Bootcamp Sunburst Map Preview' },
  guideTitleOther: { zh: '课程打磨中 · 预览示例', en: 'Curriculum in Craft · Preview Only' },
  guideHubReady: { zh: '待开启', en: 'ready' },
  guideBody: {
    zh: '每一道刻度记录你的每日实战作业与教练点评；报名入营后随练习进度逐日点亮。',
    en: 'Each sculpted ray lights up as you submit daily practice and receive coach feedback.',
  },
  guideOtherTrack: {
    zh: '当前赛道训练营正在按高标准打磨中，暂未开放购买；你可以先免费浏览课表结构。',
    en: 'This track curriculum is currently in craft (preview only — no checkout enabled yet).',
  },
  later: { zh: '先逛逛', en: 'Later' },
  viewSyllabus: { zh: '查看课程大纲并点亮', en: 'View Syllabus & Enroll' },
  previewSyllabus: { zh: '预览课程结构', en: 'Preview Syllabus' },

  enrolledDone: { zh: '已完成 {done}/{days} 天', en: '{done}/{days} days completed' },
  continue: { zh: '继续学习', en: 'Continue' },
  enrolledEmpty: {
    zh: '你还没有加入专项训练营。可以根据成长地图推荐，挑一门最贴近当下卡点的训练营开始。',
    en: 'No enrolled bootcamps yet. Browse the catalog to start your first sprint.',
  },
  browse: { zh: '浏览全部训练营', en: 'Browse Bootcamps' },
} satisfies Record<string, Bilingual>;
