// Texts of the shelf, the membership page and the order history that the
// core does not answer.
const zh = {
  ordersTitle: '订单与购买记录',
  ordersSignIn: '登录云端账户后查看订单 ›',
  ordersSignInBody: '登录云端账户后即可同步查看你在手机端与电脑端的所有会员及训练营订单记录。',
  ordersLoading: '正在读取云端订单记录…',
  ordersEmpty: '当前账户暂无历史订单记录。',
  guideTitle: '电子发票与退款操作指引',
  guideTerms: '查看会员与退款条款',
  guideBody: (email: string) =>
    `如需开具电子发票或申请退款，请将订单号与开票信息（抬头、税号、接收邮箱）发送至 ${email}，我们会在 3 个工作日内处理。`,
  guideApple: '通过 App Store 购买的订单，请前往 Apple 的“报告问题”页面申请退款：',
  membershipTerms: '查看《会员服务协议》',
  codeLabel: '激活码兑换',
  codePlaceholder: '输入训练营学习卡或会员激活码',
  codeButton: '兑换',
  codeRunning: '正在兑换…',
  codeDone: '兑换成功，权益已同步到你的账户。',
  shelfGrid: '全部训练营',
};

export type StoreTexts = typeof zh;

const en: StoreTexts = {
  ordersTitle: 'Orders & Entitlements',
  ordersSignIn: 'Sign in to view cloud orders ›',
  ordersSignInBody: 'Sign in to view your synced membership and bootcamp orders across devices.',
  ordersLoading: 'Loading cloud orders…',
  ordersEmpty: 'No order records on this account yet.',
  guideTitle: 'Invoice & Refund Guide',
  guideTerms: 'Membership Terms',
  guideBody: (email: string) =>
    `For an invoice or a refund, send the order number and your invoice details to ${email}; we answer within three working days.`,
  guideApple: 'Purchases made through the App Store are refunded through Apple’s problem-report site:',
  membershipTerms: 'Membership Terms',
  codeLabel: 'Activation code',
  codePlaceholder: 'Enter a camp study card or membership code',
  codeButton: 'Redeem',
  codeRunning: 'Redeeming…',
  codeDone: 'Redeemed. Your access has been synced.',
  shelfGrid: 'All bootcamps',
};

export const storeTexts = (locale: string): StoreTexts => (locale === 'zh-Hans' ? zh : en);

/** Apple's own refund site for App Store purchases. */
export const APPLE_REFUND_URL = 'https://reportaproblem.apple.com/';
