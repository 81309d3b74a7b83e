// Texts the checkout dialog carries itself (the rest comes from the copy table
// and from the core's answers).
export interface CheckoutTexts {
  creating: (channel: string) => string;
  scanWith: (app: string) => string;
  orderLine: (orderNo: string) => string;
  cashierTitle: (amount: string) => string;
  cashierLine: (orderNo: string) => string;
  openCashier: string;
  regenerate: string;
  checkPaid: string;
  checking: string;
  checkingBusy: string;
  checkingGateway: string;
  paidTitle: string;
  syncingPass: string;
  unlockingCamp: string;
  syncingDefault: string;
  ready: string;
  renderFailed: string;
  agreePrefix: string;
  terms: string;
  and: string;
  membershipTerms: string;
  signInTitle: string;
  signInBody: string;
  signInButton: string;
  close: string;
  wechat: string;
  alipay: string;
  paypalSignInTitle: (product: string) => string;
  paypalSignInBody: string;
  paypalCreating: string;
  paypalOrderCreated: (orderNo: string) => string;
  paypalApproveHint: string;
  paypalNonLive: string;
  paypalReopen: string;
  paypalVerify: string;
  paypalChannel: string;
  openPortal: (url: string) => string;
}

const zh: CheckoutTexts = {
  creating: (channel) => `正在连接${channel}网关创建安全订单…`,
  scanWith: (app) => `请使用手机${app}扫一扫完成支付`,
  orderLine: (orderNo) => `订单号：${orderNo} · 支付成功后自动解锁`,
  cashierTitle: (amount) => `支付宝订单已创建（${amount}）`,
  cashierLine: (orderNo) => `订单号：${orderNo} · 打开支付宝网页收银台即可扫码付款`,
  openCashier: '打开支付宝收银台扫码支付',
  regenerate: '重新生成支付订单',
  checkPaid: '我已完成支付，立即同步状态',
  checking: '正在查询支付状态…',
  checkingBusy: '正在查询支付状态，请稍候…',
  checkingGateway: '正在向支付网关查询订单状态…',
  paidTitle: '支付成功，权益已开通',
  syncingPass: '正在同步 365 成长会员权益…',
  unlockingCamp: '正在解锁训练营并加载今日课程…',
  syncingDefault: '正在为你同步课程权限…',
  ready: '权益已生效，正在进入学习空间…',
  renderFailed: '支付二维码渲染失败，请点击下方重新生成支付订单。',
  agreePrefix: '继续支付即表示同意',
  terms: '用户服务协议',
  and: '与',
  membershipTerms: '会员服务协议',
  signInTitle: '请先登录语帆账户',
  signInBody: '登录后开通的 365 成长会员与专项训练营权益将绑定至你的个人账户，在苹果电脑端与手机端实时同步。',
  signInButton: '前往登录 / 注册账户',
  close: '关闭',
  wechat: '微信支付',
  alipay: '支付宝',
  paypalSignInTitle: (product) => `请先登录 ${product} 云端账户`,
  paypalSignInBody: '使用真实云端账户登录后，才能发起 PayPal 订单并将权益同步到桌面与移动端。',
  paypalCreating: '正在创建 PayPal 安全订单…',
  paypalOrderCreated: (orderNo) => `PayPal 订单已创建：${orderNo}`,
  paypalApproveHint: '已在浏览器打开 PayPal 付款页面。完成付款后，点击下方按钮确认到账并解锁。',
  paypalNonLive: '当前服务端返回沙盒/待配置状态，暂无法跳转真实 PayPal 收银台。',
  paypalReopen: '重新打开 PayPal',
  paypalVerify: '我已付款，验证并解锁',
  paypalChannel: 'PayPal / Card',
  openPortal: (url) => `前往 ${url}`,
};

const en: CheckoutTexts = {
  ...zh,
  paidTitle: 'Payment received',
  syncingPass: 'Syncing annual membership…',
  unlockingCamp: 'Unlocking bootcamp & loading lesson…',
  syncingDefault: 'Syncing your access…',
  ready: 'Ready! Opening workspace…',
  close: 'Close',
  paypalSignInTitle: (product) => `Sign in to your ${product} account first`,
  paypalSignInBody:
    'Sign in with a verified cloud account so your PayPal checkout and entitlements sync across Desktop, Web, and Mobile.',
  signInButton: 'Go to Sign In / Register',
  paypalCreating: 'Creating PayPal order…',
  paypalOrderCreated: (orderNo) => `PayPal order created: ${orderNo}`,
  paypalApproveHint: 'Approve the payment in your browser, then click below to capture & unlock access.',
  paypalNonLive: 'This server returned a non-live PayPal payload. Complete payment on the web portal or retry later.',
  paypalReopen: 'Open PayPal',
  paypalVerify: 'Verify & Unlock',
  openPortal: (url) => `Open ${url}`,
};

export const checkoutTexts = (locale: string): CheckoutTexts => (locale === 'zh-Hans' ? zh : en);
