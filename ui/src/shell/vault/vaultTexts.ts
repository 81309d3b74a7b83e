// Texts of the vault workspace's shell, settings and about pages.
import type { Bilingual } from '../texts';

export const vaultTexts = {
  eyebrow: { zh: '个人空间', en: 'Personal Library' },
  mainlandTitle: { zh: '成长档案', en: 'Growth Archive' },
  subtitle: { zh: '把每一次练习，留成看得见的成长。', en: 'A quiet record of your practice.' },
  groupLearning: { zh: '学习与成长', en: 'Learning' },
  groupAccount: { zh: '账户与偏好', en: 'Account' },
  groupApplication: { zh: '应用', en: 'Application' },
  works: { zh: '成长记录与作品', en: 'Practice Artifacts' },
  orders: { zh: '训练营与订单', en: 'Camps & Orders' },
  signInSync: { zh: '登录与云同步', en: '' },
  mainlandMembership: { zh: '365 成长会员', en: '' },
  settings: { zh: '设置与更新', en: '' },
  about: { zh: '帮助、隐私与关于', en: 'Help & Privacy' },
  sections: { zh: '个人空间分区', en: 'Library sections' },
  mainlandFooter: { zh: '通过沟通，让生活更美好。', en: '' },

  worksBody: {
    zh: '你在训练营与日常成长中写下的作品会沉淀在这里。作品档案尚未包含在当前版本中。',
    en: 'The work you write in bootcamps and daily practice will be kept here. The archive is not included in this build yet.',
  },
  ordersBody: {
    zh: '你加入的训练营与订单会列在这里。订单页尚未包含在当前版本中。',
    en: 'Your bootcamps and orders will be listed here. Orders are not included in this build yet.',
  },
  membershipBody: {
    zh: '会员权益与开通方式会显示在这里。会员页尚未包含在当前版本中。',
    en: 'Membership benefits and plans will be shown here. This page is not included in this build yet.',
  },

  settingsMainlandTitle: { zh: '学习偏好与连接状态', en: '' },
  settingsLine: {
    zh: '记录你的每日学习时段偏好，检查桌面应用自动更新，并查看与 {product} 云端服务的连接状态。',
    en: 'Configure your study-rhythm preference, desktop software updates, and {product} cloud connection.',
  },
  reminderNote: {
    zh: '仅记录你偏好的安静学习时段（本机节奏偏好，不会设置系统闹钟或弹窗打扰）',
    en: 'Records your preferred quiet study window locally (no OS alarm or intrusive notifications).',
  },
  reminderSaved: { zh: '已记录', en: 'Saved' },
  cloudStatus: { zh: '云端服务连接状态', en: 'Cloud Service Status' },
  build: { zh: ' · 版本 {sha}', en: ' · build {sha}' },
  online: { zh: '在线正常', en: 'Online' },
  offline: { zh: '离线模式', en: 'Offline' },
  unchecked: { zh: '待检测', en: 'Unchecked' },
  check: { zh: '检测连接', en: 'Check' },

  aboutTitle: { zh: '帮助、隐私与关于', en: 'Privacy & About' },
  privacyParagraph: {
    zh: '你的登录令牌存放于操作系统安全钥匙串（Keychain）中，绝不明文落盘；练习草稿默认仅保存在本机应用沙盒内，绝不自动附带上传。仅在你于 AI 教练抽屉中单轮主动勾选「仅本次附带当前草稿」并确认脱敏预览后，才将隐去手机与邮箱的草稿发给 AI 教练，发送后立即自动复位，且你可随时在 AI 抽屉内一键撤回授权或删除历史对话。',
    en: 'Session tokens are stored exclusively in your OS Keychain; drafts stay local by default and are never auto-sent. Only when you explicitly opt in for a single turn with redacted preview is your draft shared with AI Coach, resetting immediately afterward, and you can withdraw consent or delete history anytime inside the AI Coach drawer.',
  },
  privacyPolicy: { zh: '隐私政策', en: 'Privacy Policy' },
  terms: { zh: '用户服务协议', en: 'Terms of Service' },
  membershipTerms: { zh: '会员服务协议', en: 'Membership Terms' },
  website: { zh: '访问官方网站', en: 'Official Website' },
  desktop: { zh: '桌面版', en: 'Desktop' },
} satisfies Record<string, Bilingual>;

/** The mainland edition's AI service disclosure (Chinese only). */
export const MAINLAND_AI_DISCLOSURE = {
  title: '生成式人工智能服务说明',
  body: '课节 AI 教练与探索小结由已完成备案的大模型服务提供支持（算法备案号见下方备案信息）。AI 生成的内容仅供学习推演参考，不构成医疗、心理诊疗、财务或法律建议。',
};
