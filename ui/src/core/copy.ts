// Locales, the shared copy table and display formatting, answered by the
// core. Every call answers a Result.
//
// The core reads no clock and no time zone: these wrappers pass "now" and the
// device's offset (Date.prototype.getTimezoneOffset() of the instant being
// shown) so that every date is shown in the device's local time.
import type { StudioCore } from './studioCore';
import type { Locale, LocalePolicy } from './editionProfile';

/** The 112 entries, typed from the English table in content/copy/. */
export type CopyTable = typeof import('../../../content/copy/en.json');
export type CopyKey = keyof CopyTable;
export type ArchetypeId = keyof CopyTable['archetypeLabels'];

export interface LocaleOption {
  locale: Locale;
  displayName: string;
}

export const supportedLocales = (core: StudioCore) => core.call('supportedLocales');

export const activeLocale = (
  core: StudioCore,
  localePolicy: LocalePolicy,
  preferredLanguage?: string,
  systemLanguage: string = typeof navigator === 'undefined' ? '' : navigator.language,
) => core.call('activeLocale', { localePolicy, preferredLanguage, systemLanguage });

/** Selector options; empty under a locked policy (no selector is shown). */
export const localeOptions = (core: StudioCore, localePolicy: LocalePolicy) =>
  core.call('localeOptions', { localePolicy });

/** The copy of a locale ("en" for unknown ones), with the edition's overlay. */
export const copyTable = (core: StudioCore, locale: string, editionId?: string) =>
  core.call('copyTable', { locale, editionId });

export type TimeValue = number | string | Date | null | undefined;

function toArg(value: TimeValue): number | string | null {
  if (value instanceof Date) return value.getTime();
  return value ?? null;
}

// The offset in force at the instant shown (it changes with daylight saving).
function offsetAt(value: TimeValue): number {
  const arg = toArg(value);
  const ms = typeof arg === 'number' ? arg : typeof arg === 'string' ? Date.parse(arg) : NaN;
  return new Date(Number.isFinite(ms) ? ms : Date.now()).getTimezoneOffset();
}

/** The time argument and the offset in force at it. */
const at = (value: TimeValue) => ({ value: toArg(value), timezoneOffset: offsetAt(value) });

export const pad2 = (core: StudioCore, value: number) => core.call('pad2', { value });

/** YYYY-MM-DD of a time, or of now. */
export const dateKey = (core: StudioCore, value?: TimeValue, now: number = Date.now()) =>
  core.call('dateKey', { ...at(value ?? now), now });

export const formatDate = (core: StudioCore, value: TimeValue) => core.call('formatDate', at(value));

export const formatTime = (core: StudioCore, value: TimeValue, withSeconds = false) =>
  core.call('formatTime', { ...at(value), withSeconds });

export const formatDateTime = (core: StudioCore, value: TimeValue) => core.call('formatDateTime', at(value));

export const datePlusDays = (core: StudioCore, value: TimeValue, days: number, now: number = Date.now()) =>
  core.call('datePlusDays', { ...at(value ?? now), days, now });

export const shortcutLabel = (core: StudioCore, key: string, isMac: boolean, shift = false) =>
  core.call('shortcutLabel', { key, isMac, shift });

/** "¥" for "CNY" or no currency, else "{currency} {amount}". */
export const formatAmount = (core: StudioCore, amount: number, currency = '') =>
  core.call('formatAmount', { amount, currency });
