// Locales, the shared copy table and display formatting, answered by the core.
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

export const supportedLocales = (core: StudioCore) => core.value<LocaleOption[]>('supportedLocales');

export const activeLocale = (
  core: StudioCore,
  localePolicy: LocalePolicy,
  preferredLanguage?: string,
  systemLanguage: string = typeof navigator === 'undefined' ? '' : navigator.language,
) => core.value<Locale>('activeLocale', { localePolicy, preferredLanguage, systemLanguage });

/** Selector options; empty under a locked policy (no selector is shown). */
export const localeOptions = (core: StudioCore, localePolicy: LocalePolicy) =>
  core.value<LocaleOption[]>('localeOptions', { localePolicy });

/** The copy of a locale ("en" for unknown ones), with the edition's overlay. */
export const copyTable = (core: StudioCore, locale: string, editionId?: string) =>
  core.value<CopyTable>('copyTable', { locale, editionId });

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

const fmt = (core: StudioCore, name: string, value: TimeValue, extra: object = {}) =>
  core.value<string>(name, { value: toArg(value), timezoneOffset: offsetAt(value), ...extra });

export const pad2 = (core: StudioCore, value: number) => core.value<string>('pad2', { value });

/** YYYY-MM-DD of a time, or of now. */
export const dateKey = (core: StudioCore, value?: TimeValue, now: number = Date.now()) =>
  fmt(core, 'dateKey', value ?? now, { now });

export const formatDate = (core: StudioCore, value: TimeValue) => fmt(core, 'formatDate', value);

export const formatTime = (core: StudioCore, value: TimeValue, withSeconds = false) =>
  fmt(core, 'formatTime', value, { withSeconds });

export const formatDateTime = (core: StudioCore, value: TimeValue) => fmt(core, 'formatDateTime', value);

export const datePlusDays = (core: StudioCore, value: TimeValue, days: number, now: number = Date.now()) =>
  fmt(core, 'datePlusDays', value ?? now, { days, now });

export const shortcutLabel = (core: StudioCore, key: string, isMac: boolean, shift = false) =>
  core.value<string>('shortcutLabel', { key, isMac, shift });

/** "¥" for "CNY" or no currency, else "{currency} {amount}". */
export const formatAmount = (core: StudioCore, amount: number, currency = '') =>
  core.value<string>('formatAmount', { amount, currency });
