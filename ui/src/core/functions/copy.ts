// Core functions of locales, the copy table and formatting
// (core/shell/copy_functions.cpp). Times are epoch milliseconds or ISO text;
// `timezoneOffset` is Date#getTimezoneOffset() of the instant shown.
import type { CopyKey, CopyTable, LocaleOption } from '../copy';
import type { Locale, LocalePolicy } from '../editionProfile';
import { fn, type NoArgs } from './signature';

type TimeArg = number | string | null;

export const copyFunctions = {
  supportedLocales: fn<NoArgs, LocaleOption[]>(),
  activeLocale: fn<{ localePolicy: LocalePolicy; preferredLanguage?: string; systemLanguage?: string }, Locale>(),
  localeOptions: fn<{ localePolicy: LocalePolicy }, LocaleOption[]>(),
  copyTable: fn<{ locale?: string; editionId?: string }, CopyTable>(),
  copyText: fn<{ key: CopyKey; locale?: string; editionId?: string }, CopyTable[CopyKey]>(),
  pad2: fn<{ value: number }, string>(),
  dateKey: fn<{ value?: TimeArg; now: number; timezoneOffset?: number }, string>(),
  formatDate: fn<{ value: TimeArg; timezoneOffset?: number }, string>(),
  formatTime: fn<{ value: TimeArg; timezoneOffset?: number; withSeconds?: boolean }, string>(),
  formatDateTime: fn<{ value: TimeArg; timezoneOffset?: number }, string>(),
  datePlusDays: fn<{ value?: TimeArg; now: number; days: number; timezoneOffset?: number }, string>(),
  shortcutLabel: fn<{ key: string; shift?: boolean; isMac?: boolean }, string>(),
  formatAmount: fn<{ amount: number; currency?: string }, string>(),
};
