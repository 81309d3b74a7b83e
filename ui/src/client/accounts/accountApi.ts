// The account endpoints and the readers of their answers. Answers are
// outside input: wrong-typed fields fall back, never throw.

export const ACCOUNT_PATHS = {
  login: '/api/mobile/v1/account/login',
  register: '/api/mobile/v1/account/register',
  registerVerify: '/api/mobile/v1/account/register/verify',
  resend: '/api/mobile/v1/account/verification/resend',
  forgot: '/api/mobile/v1/account/password/forgot',
  reset: '/api/mobile/v1/account/password/reset',
  refresh: '/api/mobile/v1/account/session/refresh',
  smsStart: '/api/mobile/v1/account/sms-login/start',
  smsVerify: '/api/mobile/v1/account/sms-login/verify',
  profile: '/api/mobile/v1/account/profile',
  bind: '/api/mobile/v1/account/identifiers',
  bindVerify: '/api/mobile/v1/account/identifiers/verify',
  changePassword: '/api/mobile/v1/account/password/change',
  sessions: '/api/mobile/v1/account/sessions',
  logoutAll: '/api/mobile/v1/account/logout-all',
  logout: '/api/mobile/v1/account/logout',
  closeChallenge: '/api/mobile/v1/me/close-challenge',
  me: '/api/mobile/v1/me',
} as const;

export const sessionPath = (rowId: string) => `${ACCOUNT_PATHS.sessions}/${encodeURIComponent(rowId)}`;

/** Where a verification code went and when it may be resent. */
export interface Challenge {
  challengeId: string;
  maskedTarget: string;
  resendAvailableAt?: string;
}

export interface DeviceSession {
  id: string;
  deviceName: string;
  current: boolean;
  lastSeenAt: string | null;
  createdAt: string | null;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const record = (value: unknown): Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};

/** The challenge of a start answer, or null when it carries no id. */
export function readChallenge(data: unknown): Challenge | null {
  const d = record(data);
  const challengeId = text(d.challengeId).trim();
  if (!challengeId) return null;
  const challenge: Challenge = { challengeId, maskedTarget: text(d.maskedTarget) };
  if (text(d.resendAvailableAt)) challenge.resendAvailableAt = text(d.resendAvailableAt);
  return challenge;
}

/** The rows of the device list; a missing list means none, rows without an id are skipped. */
export function readDeviceSessions(data: unknown): DeviceSession[] {
  const rows = record(data).sessions;
  if (!Array.isArray(rows)) return [];
  return rows.flatMap((row) => {
    const r = record(row);
    const id = typeof r.id === 'number' ? String(r.id) : text(r.id);
    if (!id) return [];
    return [
      {
        id,
        deviceName: text(r.deviceName),
        current: r.current === true,
        lastSeenAt: text(r.lastSeenAt) || null,
        createdAt: text(r.createdAt) || null,
      },
    ];
  });
}

/** `created` of the SMS verify answer. */
export const readCreated = (data: unknown): boolean => record(data).created === true;
