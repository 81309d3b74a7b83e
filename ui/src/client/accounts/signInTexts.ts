// Texts of the sign-in panel (Chinese for "zh-Hans", English otherwise).
import type { Bilingual } from '../../shell/texts';

export type SignInMode = 'login' | 'sms' | 'register' | 'forgot';

export const signInTexts = {
  heading: { zh: '账户与云端同步', en: 'Account & Cloud Sync' },
  tabLogin: { zh: '密码登录', en: 'Sign In' },
  tabSms: { zh: '验证码登录/注册', en: 'SMS Code' },
  tabRegister: { zh: '邮箱注册', en: 'Email Sign Up' },
  forgotLink: { zh: '忘记密码？', en: 'Forgot password?' },
  backToLogin: { zh: '返回密码登录', en: 'Back to sign in' },

  loginTitle: { zh: '欢迎回来', en: 'Welcome back' },
  loginSubtitle: { zh: '登录后，继续你的成长地图与每日练习。', en: 'Sign in to continue your Skill Map, daily sprint, and bootcamps.' },
  loginSubmit: { zh: '登录，继续成长', en: 'Sign In & Continue' },
  smsTitle: { zh: '手机验证码一键登录', en: 'Sign in with SMS code' },
  smsSubtitleBefore: {
    zh: '输入中国大陆手机号获取短信验证码，未注册手机号将自动创建账户。',
    en: 'Sign in or register instantly with a 6-digit SMS code.',
  },
  smsSubtitleAfter: {
    zh: '输入短信收到的 6 位数字验证码即可完成登录或注册。',
    en: 'Sign in or register instantly with a 6-digit SMS code.',
  },
  smsSubmitBefore: { zh: '获取短信验证码', en: 'Send SMS Code' },
  smsSubmitAfter: { zh: '验证并登录 / 注册', en: 'Verify & Sign In' },
  registerTitle: { zh: '创建你的成长账户', en: 'Create your studio account' },
  registerSubtitleBefore: {
    zh: '用常用邮箱注册，手机与电脑共用同一账户。',
    en: 'Register with your email to sync across desktop, web, and mobile.',
  },
  registerSubtitleAfter: {
    zh: '输入邮箱收到的验证码，即可完成注册。',
    en: 'Enter the 6-digit code sent to your email to finish creating your account.',
  },
  registerSubmitBefore: { zh: '获取邮箱验证码', en: 'Send Verification Code' },
  registerSubmitAfter: { zh: '验证并创建账户', en: 'Verify & Create Account' },
  forgotTitle: { zh: '找回登录密码', en: 'Reset your password' },
  forgotSubtitle: { zh: '通过已绑定的手机号或邮箱重置密码。', en: 'Reset your password using your registered email or phone.' },
  forgotSubmitBefore: { zh: '发送重置验证码', en: 'Send Reset Code' },
  forgotSubmitAfter: { zh: '确认重置密码', en: 'Confirm Password Reset' },

  phoneLabel: { zh: '中国大陆手机号（11 位）', en: 'Phone number' },
  phonePlaceholder: { zh: '138 0013 8000', en: '138 0013 8000' },
  emailLabel: { zh: '电子邮箱', en: 'Email address' },
  emailPlaceholder: { zh: 'name@example.com', en: 'name@example.com' },
  forgotIdentifierLabel: { zh: '手机号或注册邮箱', en: 'Email or phone' },
  identifierLabel: { zh: '手机号或邮箱', en: 'Email or phone' },
  identifierPlaceholder: { zh: '输入手机号或注册邮箱', en: 'Enter your email or phone' },
  newAccountPasswordLabel: { zh: '设置密码（至少 12 位字符）', en: 'Create password (min. 12 characters)' },
  passwordLabel: { zh: '登录密码', en: 'Password' },
  showPassword: { zh: '显示密码', en: 'Show password' },
  hidePassword: { zh: '隐藏密码', en: 'Hide password' },
  codeLabel: { zh: '6 位验证码', en: '6-digit code' },
  codePlaceholder: { zh: '输入 6 位数字验证码', en: 'Enter 6-digit code' },
  changePhone: { zh: '更换手机号', en: 'Change phone' },
  newPasswordLabel: { zh: '设置新密码（至少 12 位字符）', en: 'New password (min. 12 characters)' },
  resend: { zh: '重新发送', en: 'Resend code' },
  resendIn: { zh: '{n}s 后重发', en: 'Resend in {n}s' },
  agree: { zh: '继续即表示同意', en: 'By continuing you agree to the' },
  terms: { zh: '服务协议', en: 'Terms' },
  privacy: { zh: '隐私政策', en: 'Privacy' },
  and: { zh: '与', en: 'and' },

  smsSent: { zh: '短信验证码已发送至 {target}，新手机号验证后将自动注册。', en: 'SMS code sent to {target}.' },
  emailSent: { zh: '验证码已发送至 {target}，请查收邮件。', en: 'Verification code sent to {target}. Check your inbox.' },
  resetSent: { zh: '重置验证码已发送至 {target}。', en: 'Reset code sent to {target}.' },
  resent: { zh: '验证码已重新发送，请查收。', en: 'Verification code resent.' },
  resetDone: { zh: '密码已重置成功，请使用新密码登录。', en: 'Password updated. Please sign in with your new password.' },

  loginFailed: { zh: '登录失败，请核对账号与密码。', en: 'Sign in failed. Please check your credentials.' },
  smsStartFailed: { zh: '发送短信验证码失败，请核对 11 位大陆手机号。', en: 'Failed to send SMS code. Please check your phone number.' },
  smsVerifyFailed: { zh: '短信验证码校验未通过，请重新核对。', en: 'SMS verification failed. Please check the 6-digit code.' },
  registerStartFailed: {
    zh: '发送注册验证码失败，请检查邮箱地址。',
    en: 'Failed to send verification code. Please check your email address.',
  },
  registerVerifyFailed: { zh: '验证码校验未通过，请重试。', en: 'Verification failed. Please check the 6-digit code.' },
  forgotStartFailed: { zh: '未能发送重置验证码，请核对账号。', en: 'Could not send reset code. Please check your account.' },
  resetFailed: {
    zh: '重置密码失败，请检查验证码与新密码格式。',
    en: 'Password reset failed. Check the verification code and new password.',
  },
  resendFailed: { zh: '请稍候再试。', en: 'Please try again shortly.' },
} satisfies Record<string, Bilingual>;
