// Core functions of the backend client's rules and sessions
// (core/client/account_functions.cpp).
import type { AccountCheck, AccountCheckOperation, ApiError, CloseAccountForm, IdentifierValue, RestorePlan } from '../clientRules';
import { fn } from './signature';

/** Sessions cross the core as plain JSON records. */
type SessionRecord = Record<string, unknown>;

export const accountFunctions = {
  errorMessageFor: fn<{ code: string; serverMessage?: string }, string>(),
  decodeApiError: fn<{ status: number; body: string }, ApiError>(),
  networkErrorMessage: fn<{ message?: string }, string>(),
  normalizeIdentifier: fn<{ text: string }, IdentifierValue | null>(),
  normalizeMainlandPhone: fn<{ text: string }, string | null>(),
  checkAccountInput: fn<
    { operation: AccountCheckOperation; fields: Record<string, string | undefined>; editionId?: string },
    AccountCheck
  >(),
  deviceNameFor: fn<{ userAgent: string; editionId?: string }, string>(),
  codeFieldText: fn<{ text: string }, string>(),
  resendCountdown: fn<{ resendAvailableAt: string | null; now: number }, number>(),
  closeAccountReady: fn<CloseAccountForm, boolean>(),
  closeAccountChallengeKind: fn<{ session: object }, 'phone' | 'email' | null>(),
  sessionRestorePlan: fn<{ storedText: string; now: number }, RestorePlan<SessionRecord>>(),
  refreshFailureSignsOut: fn<{ status: number }, boolean>(),
  buildAuthSession: fn<
    { answer: unknown; typedIdentifier: string; editionId: string; userAgent: string },
    { ok: true; session: SessionRecord } | { ok: false; errorCode: string; errorMessage: string }
  >(),
  applyBindIdentifierAnswer: fn<{ session: object; answer: unknown }, SessionRecord>(),
  applyProfileAnswer: fn<{ session: object; sent: object; answer: unknown }, SessionRecord>(),
};
