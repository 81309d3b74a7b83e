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

export const errorMessageFor = (core: StudioCore, code: string, serverMessage?: string) =>
  core.value<string>('errorMessageFor', { code, serverMessage });

export const decodeApiError = (core: StudioCore, status: number, body: string) =>
  core.value<ApiError>('decodeApiError', { status, body });

export const networkErrorMessage = (core: StudioCore, message?: string) =>
  core.value<string>('networkErrorMessage', message ? { message } : {});

export const normalizeIdentifier = (core: StudioCore, text: string) =>
  core.value<IdentifierValue | null>('normalizeIdentifier', { text });

export const normalizeMainlandPhone = (core: StudioCore, text: string) =>
  core.value<string | null>('normalizeMainlandPhone', { text });

export const checkAccountInput = (
  core: StudioCore,
  operation: AccountCheckOperation,
  fields: Record<string, string | undefined>,
  editionId?: string,
) => core.value<AccountCheck>('checkAccountInput', { operation, fields, editionId });

export const deviceNameFor = (core: StudioCore, userAgent: string, editionId?: string) =>
  core.value<string>('deviceNameFor', { userAgent, editionId });

export const codeFieldText = (core: StudioCore, text: string) => core.value<string>('codeFieldText', { text });

export const resendCountdown = (core: StudioCore, resendAvailableAt: string | null | undefined, now: number) =>
  core.value<number>('resendCountdown', { resendAvailableAt: resendAvailableAt ?? null, now });

export interface CloseAccountForm {
  acknowledged: boolean;
  confirmation: string;
  locale: string;
  mode: 'password' | 'code';
  password: string;
  hasChallenge: boolean;
  code: string;
}

export const closeAccountReady = (core: StudioCore, form: CloseAccountForm) =>
  core.value<boolean>('closeAccountReady', form);

export const closeAccountChallengeKind = (core: StudioCore, session: object) =>
  core.value<'phone' | 'email' | null>('closeAccountChallengeKind', { session });

export type RestorePlan<S> = { action: 'signedOut' } | { action: 'use' | 'refresh'; session: S };

export const sessionRestorePlan = <S>(core: StudioCore, storedText: string | null, now: number) =>
  core.value<RestorePlan<S>>('sessionRestorePlan', { storedText: storedText ?? '', now });

export const refreshFailureSignsOut = (core: StudioCore, status: number) =>
  core.value<boolean>('refreshFailureSignsOut', { status });

export type BuiltSession<S> = { ok: true; session: S } | { ok: false; errorCode: string; errorMessage: string };

export const buildAuthSession = <S>(
  core: StudioCore,
  answer: unknown,
  typedIdentifier: string,
  editionId: string,
  userAgent: string,
) => core.value<BuiltSession<S>>('buildAuthSession', { answer, typedIdentifier, editionId, userAgent });

export const applyBindIdentifierAnswer = <S>(core: StudioCore, session: S, answer: unknown) =>
  core.value<S>('applyBindIdentifierAnswer', { session, answer });

export const applyProfileAnswer = <S>(core: StudioCore, session: S, sent: object, answer: unknown) =>
  core.value<S>('applyProfileAnswer', { session, sent, answer });
