// The account operations of the app root: sign-in by password or SMS code,
// registration, password reset, profile, identifiers, password, devices,
// sign-out and closing the account. Each checks its input in the core before
// sending, answers { ok, error? } and never throws.
import {
  applyBindIdentifierAnswer,
  applyProfileAnswer,
  checkAccountInput,
  deviceNameFor,
  type AccountCheck,
  type AccountCheckOperation,
} from '../../core/clientRules';
import { valueOr, type Result } from '../../result';
import { defineFeature, type OpResult, type StudioFeature, type StudioRuntime } from '../../shell/store/feature';
import { selectLocale, viewOf } from '../../shell/store/selectors';
import type { ApiResult } from '../apiTypes';
import { accessTokenOf, vaultAccountKey, type AuthSession } from '../session';
import { ACCOUNT_PATHS, readChallenge, readCreated, readDeviceSessions, sessionPath, type Challenge, type DeviceSession } from './accountApi';
import { adoptSession, sessionFromAnswer, signOutLocally, startSessionLifecycle } from './sessionLifecycle';

const SIGN_IN_FIRST = '请先登录云端账户。';
const CODE_MISMATCH = '验证码不正确，请重新核对。';

export interface CloseAccountCredentials {
  password?: string;
  challengeId?: string;
  code?: string;
}

function accountOperations(rt: StudioRuntime, features: () => readonly StudioFeature[]) {
  const editionId = () => rt.state().edition.editionId;
  const english = () => selectLocale(viewOf(rt)) !== 'zh-Hans';
  const deviceName = () =>
    valueOr(deviceNameFor(rt.core, typeof navigator === 'undefined' ? '' : navigator.userAgent, editionId()), rt.state().edition.productName);
  // A check the core cannot make refuses the request (with the core's text).
  const check = (operation: AccountCheckOperation, fields: Record<string, string | undefined>): AccountCheck => {
    const checked = checkAccountInput(rt.core, operation, fields, editionId());
    return checked.ok ? checked.value : { ok: false, status: 400, errorCode: 'CLIENT_CHECK_FAILED', errorMessage: checked.error };
  };
  const sessionRecord = (result: Result<Record<string, unknown>>, fallback: AuthSession) =>
    result.ok ? (result.value as unknown as AuthSession) : fallback;
  const failed = (result: ApiResult, fallback: string): { ok: false; error: string } => ({
    ok: false,
    error: (!result.ok && result.errorMessage) || fallback,
  });
  const token = () => accessTokenOf(rt.state().session);
  const post = (path: string, body: unknown, auth: 'token' | 'none' = 'none') => rt.api(path, { method: 'POST', body, auth });

  /** A start request that answers a challenge. */
  const challengeFrom = (result: ApiResult, fallback: string): OpResult<{ challenge: Challenge }> => {
    if (!result.ok) return failed(result, fallback);
    const challenge = readChallenge(result.data);
    return challenge ? { ok: true, challenge } : { ok: false, error: fallback };
  };

  /** The hand-over after a session answer. */
  const signInWith = async (result: ApiResult, typed: string, fallback: string): Promise<OpResult> => {
    const built = sessionFromAnswer(rt, result, typed);
    if (!built.ok) return { ok: false, error: built.errorMessage || fallback };
    await adoptSession(rt, features, built.session);
    return { ok: true };
  };

  const withToken = async <R extends object = object>(run: (token: string) => Promise<OpResult<R>>): Promise<OpResult<R>> => {
    const current = token();
    return current ? run(current) : { ok: false, error: SIGN_IN_FIRST };
  };

  return {
    async signInWithEmail(identifier: string, password: string): Promise<OpResult> {
      const checked = check('signIn', { identifier, password });
      if (!checked.ok) return { ok: false, error: checked.errorMessage };
      const result = await post(ACCOUNT_PATHS.login, { identifier: checked.identifier, password, deviceName: deviceName() });
      if (!result.ok && result.status === 0) {
        return {
          ok: false,
          error: english()
            ? 'Cloud server is currently unreachable. Click "Explore Instantly (Offline Studio)" below to practise offline and sync once online.'
            : '当前无法连接云端账户服务。你可先点击「免登录即刻探索」离线使用，待网络恢复后再登录同步。',
        };
      }
      return signInWith(result, identifier, english() ? 'Sign in failed. Please check your email and password.' : '登录失败，请检查账号和密码。');
    },

    async beginSmsLoginAuth(phone: string): Promise<OpResult<{ challenge: Challenge }>> {
      const checked = check('smsStart', { phone });
      if (!checked.ok) return { ok: false, error: checked.errorMessage };
      return challengeFrom(await post(ACCOUNT_PATHS.smsStart, { phone: checked.phone }), '发送验证码失败，请核对信息后重试。');
    },

    async verifySmsLoginAuth(challengeId: string, code: string, typedPhone: string): Promise<OpResult<{ created: boolean }>> {
      const checked = check('smsVerify', { code });
      if (!checked.ok) return { ok: false, error: checked.errorMessage };
      const result = await post(ACCOUNT_PATHS.smsVerify, { challengeId, code: code.trim(), deviceName: deviceName() });
      if (!result.ok && result.errorCode === 'CODE_INVALID') return { ok: false, error: CODE_MISMATCH };
      const signedIn = await signInWith(result, typedPhone, '验证码校验失败，请重试。');
      return signedIn.ok ? { ok: true, created: readCreated(result.ok ? result.data : null) } : signedIn;
    },

    async beginRegistration(email: string, password: string): Promise<OpResult<{ challenge: Challenge }>> {
      const checked = check('registerStart', { email, password });
      if (!checked.ok) return { ok: false, error: checked.errorMessage };
      const result = await post(ACCOUNT_PATHS.register, { email: checked.identifier?.value, password, deviceName: deviceName() });
      return challengeFrom(result, '发送验证码失败，请核对信息后重试。');
    },

    async verifyRegistration(challengeId: string, code: string, typedEmail: string): Promise<OpResult> {
      const checked = check('registerVerify', { code });
      if (!checked.ok) return { ok: false, error: checked.errorMessage };
      const result = await post(ACCOUNT_PATHS.registerVerify, { challengeId, code: code.trim(), deviceName: deviceName() });
      return signInWith(result, typedEmail, '验证码校验失败，请重试。');
    },

    async resendAuthCode(challengeId: string): Promise<OpResult<{ challenge: Challenge }>> {
      return challengeFrom(await post(ACCOUNT_PATHS.resend, { challengeId }), '发送验证码失败，请核对信息后重试。');
    },

    async beginForgotPassword(identifier: string): Promise<OpResult<{ challenge: Challenge }>> {
      const checked = check('forgotStart', { identifier });
      if (!checked.ok) return { ok: false, error: checked.errorMessage };
      return challengeFrom(await post(ACCOUNT_PATHS.forgot, { identifier: checked.identifier }), '发送验证码失败，请核对信息后重试。');
    },

    async resetPasswordWithCode(challengeId: string, code: string, newPassword: string): Promise<OpResult> {
      const checked = check('resetPassword', { code, newPassword });
      if (!checked.ok) return { ok: false, error: checked.errorMessage };
      const result = await post(ACCOUNT_PATHS.reset, { challengeId, code: code.trim(), newPassword });
      return result.ok ? { ok: true } : failed(result, '验证码校验失败，请重试。');
    },

    async saveAccountProfile(displayName: string, bio: string, avatarPreset: string): Promise<OpResult> {
      const session = rt.state().session;
      if (!session) return { ok: false, error: SIGN_IN_FIRST };
      const sent = { displayName: displayName.trim(), bio: bio.trim(), avatarPreset };
      const current = token();
      if (!current) {
        rt.set({ session: sessionRecord(applyProfileAnswer(rt.core, session, sent, {}), session) });
        return { ok: true };
      }
      const result = await rt.api(ACCOUNT_PATHS.profile, { method: 'PATCH', body: sent, auth: 'token' });
      if (!result.ok) return failed(result, '保存失败');
      const latest = rt.state().session;
      if (latest?.id === session.id) rt.set({ session: sessionRecord(applyProfileAnswer(rt.core, latest, sent, result.data), latest) });
      return { ok: true };
    },

    beginBindIdentifierAuth(identifier: string, currentPassword: string) {
      return withToken<{ challenge: Challenge }>(async () => {
        const checked = check('bindStart', { identifier, currentPassword });
        if (!checked.ok) return { ok: false, error: checked.errorMessage };
        const result = await post(ACCOUNT_PATHS.bind, { identifier: checked.identifier, currentPassword }, 'token');
        return challengeFrom(result, '发送验证码失败，请核对信息后重试。');
      });
    },

    verifyBindIdentifierAuth(challengeId: string, code: string) {
      return withToken(async () => {
        const checked = check('bindVerify', { code });
        if (!checked.ok) return { ok: false, error: checked.errorMessage };
        const session = rt.state().session;
        const result = await post(ACCOUNT_PATHS.bindVerify, { challengeId, code: code.trim() }, 'token');
        if (!result.ok) return result.errorCode === 'CODE_INVALID' ? { ok: false, error: CODE_MISMATCH } : failed(result, '验证码校验失败，请重试。');
        const latest = rt.state().session;
        if (latest && latest.id === session?.id) {
          rt.set({ session: sessionRecord(applyBindIdentifierAnswer(rt.core, latest, result.data), latest) });
        }
        return { ok: true };
      });
    },

    changePasswordAuth(currentPassword: string, newPassword: string) {
      return withToken(async () => {
        const checked = check('changePassword', { currentPassword, newPassword });
        if (!checked.ok) return { ok: false, error: checked.errorMessage };
        const result = await post(ACCOUNT_PATHS.changePassword, { currentPassword, newPassword }, 'token');
        return result.ok ? { ok: true } : failed(result, '修改密码失败，请核对当前密码。');
      });
    },

    loadAccountSessions() {
      return withToken<{ sessions: DeviceSession[] }>(async () => {
        const result = await rt.api(ACCOUNT_PATHS.sessions, { auth: 'token' });
        return result.ok ? { ok: true, sessions: readDeviceSessions(result.data) } : failed(result, '读取登录设备列表失败。');
      });
    },

    revokeDeviceSession(rowId: string) {
      return withToken(async () => {
        const result = await rt.api(sessionPath(rowId), { method: 'DELETE', auth: 'token' });
        return result.ok ? { ok: true } : failed(result, '移除设备会话失败，请稍后重试。');
      });
    },

    signOutAllDevices() {
      return withToken(async () => {
        const result = await post(ACCOUNT_PATHS.logoutAll, {}, 'token');
        if (!result.ok) return failed(result, '全端退出失败，请稍后重试。');
        signOutLocally(rt, features);
        return { ok: true };
      });
    },

    requestCloseAccountChallenge(kind?: 'phone' | 'email' | null) {
      return withToken<{ challenge: Challenge }>(async () => {
        const result = await post(ACCOUNT_PATHS.closeChallenge, kind ? { kind } : {}, 'token');
        return challengeFrom(result, '发送注销验证码失败，请稍后重试。');
      });
    },

    deleteAccountPermanently(credentials: CloseAccountCredentials) {
      return withToken(async () => {
        const body = credentials.challengeId
          ? { challengeId: credentials.challengeId, code: (credentials.code ?? '').trim() }
          : { currentPassword: credentials.password ?? '' };
        const accountKey = vaultAccountKey(rt.state().session);
        const result = await rt.api(ACCOUNT_PATHS.me, { method: 'DELETE', body, auth: 'token' });
        if (!result.ok) return failed(result, '注销账户失败，请核对凭证后重试。');
        // Signing out switches the vault to the guest (no more saves under this
        // key); the account's file goes after any write already under way.
        signOutLocally(rt, features);
        await rt.ops.deleteStoredVault(accountKey);
        return { ok: true };
      });
    },

    /** Signs out here at once; the backend is told afterwards without waiting. */
    signOut(): OpResult {
      const current = token();
      signOutLocally(rt, features);
      if (current) void rt.api(ACCOUNT_PATHS.logout, { method: 'POST', token: current });
      return { ok: true };
    },
  };
}

export type AccountOperations = ReturnType<typeof accountOperations>;

declare module '../../shell/store/feature' {
  interface StudioOperations extends AccountOperations {}
}

export type { AuthSession };

export const accountFeature = defineFeature({
  key: 'account',
  operations: (rt) => accountOperations(rt, () => rt.features),
  start: (rt) => startSessionLifecycle(rt, () => rt.features),
});
