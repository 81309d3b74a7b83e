// The backend client's rules, answered by the core: error messages and
// answers, account input checks, device names and sessions.
import type { StudioCore } from './studioCore';

export interface IdentifierValue {
  kind: 'email' | 'phone';
  value: string;
}

export type AccountCheckOperation =
  | 'signIn'
  | 'registerStart'
  | 'registerVerify'
  | 'forgotStart'
  | 'resetPassword'
  | 'smsStart'
  | 'smsVerify'
  | 'bindStart'
  | 'bindVerify'
  | 'changePassword';

export type AccountCheck =
  | { ok: true; identifier?: IdentifierValue; phone?: string }
  | { ok: false; status: number; errorCode: string; errorMessage: string };

export interface ApiError {
  errorCode: string;
  errorMessage: string;
}

export interface CloseAccountForm {
  acknowledged: boolean;
  confirmation: string;
  locale: string;
  mode: 'password' | 'code';
  password: string;
  hasChallenge: boolean;
  code: string;
}

export type RestorePlan<S> = { action: 'signedOut' } | { action: 'use' | 'refresh'; session: S };

export type BuiltSession<S> = { ok: true; session: S } | { ok: false; errorCode: string; errorMessage: string };

export const errorMessageFor = (core: StudioCore, code: string, serverMessage?: string) =>
  core.call('errorMessageFor', { code, serverMessage });

export const decodeApiError = (core: StudioCore, status: number, body: string) => core.call('decodeApiError', { status, body });

export const networkErrorMessage = (core: StudioCore, message?: string) =>
  core.call('networkErrorMessage', message ? { message } : {});

export const normalizeIdentifier = (core: StudioCore, text: string) => core.call('normalizeIdentifier', { text });

export const normalizeMainlandPhone = (core: StudioCore, text: string) => core.call('normalizeMainlandPhone', { text });

export const checkAccountInput = (
  core: StudioCore,
  operation: AccountCheckOperation,
  fields: Record<string, string | undefined>,
  editionId?: string,
) => core.call('checkAccountInput', { operation, fields, editionId });

export const deviceNameFor = (core: StudioCore, userAgent: string, editionId?: string) =>
  core.call('deviceNameFor', { userAgent, editionId });

export const codeFieldText = (core: StudioCore, text: string) => core.call('codeFieldText', { text });

export const resendCountdown = (core: StudioCore, resendAvailableAt: string | null | undefined, now: number) =>
  core.call('resendCountdown', { resendAvailableAt: resendAvailableAt ?? null, now });

export const closeAccountReady = (core: StudioCore, form: CloseAccountForm) => core.call('closeAccountReady', form);

export const closeAccountChallengeKind = (core: StudioCore, session: object) =>
  core.call('closeAccountChallengeKind', { session });

export const sessionRestorePlan = (core: StudioCore, storedText: string | null, now: number) =>
  core.call('sessionRestorePlan', { storedText: storedText ?? '', now });

export const refreshFailureSignsOut = (core: StudioCore, status: number) => core.call('refreshFailureSignsOut', { status });

export const buildAuthSession = (core: StudioCore, answer: unknown, typedIdentifier: string, editionId: string, userAgent: string) =>
  core.call('buildAuthSession', { answer, typedIdentifier, editionId, userAgent });

export const applyBindIdentifierAnswer = (core: StudioCore, session: object, answer: unknown) =>
  core.call('applyBindIdentifierAnswer', { session, answer });

export const applyProfileAnswer = (core: StudioCore, session: object, sent: object, answer: unknown) =>
  core.call('applyProfileAnswer', { session, sent, answer });
