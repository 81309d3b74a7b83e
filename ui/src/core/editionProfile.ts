// Edition profiles, answered by the core. Every call answers a Result.
import type { StudioCore } from './studioCore';

export type Locale = 'en' | 'zh-Hans' | 'ja' | 'es' | 'de';

export interface Commerce {
  currency: string;
  symbol: string;
  sprint7dPrice: string;
  sprint7dVipPrice: string;
  mastery14dPrice: string;
  mastery14dVipPrice: string;
  annualPassPrice: string;
  annualPassSku: string;
  channels: string[];
  previewOnlyStorefront: boolean;
}

export type TrackMode =
  | { kind: 'locked'; lockedTrack: string }
  | { kind: 'multi'; enabledTracks: string[]; defaultTrack: string };

export type LocalePolicy =
  | { kind: 'locked'; fixedLocale: Locale }
  | { kind: 'multi'; supported: Locale[] };

export interface LegalFooter {
  entityName: string;
  creditCode: string;
  icpNumber: string;
  appBeianNumber: string;
  supportEmail: string;
}

export interface EditionProfile {
  editionId: string;
  brandParam: 'wexo' | 'zentrova';
  productName: string;
  productSubtitle: string;
  bundleIdentifier: string;
  apiBaseUrl: string;
  webPortalUrl: string;
  trackMode: TrackMode;
  localePolicy: LocalePolicy;
  commerce: Commerce;
  legalFooter?: LegalFooter;
}

export interface PolicyLinks {
  privacyUrl: string;
  termsUrl: string;
  membershipUrl?: string;
}

export const resolveEditionProfile = (core: StudioCore, editionKey?: string) =>
  core.call('resolveEditionProfile', editionKey === undefined ? {} : { editionKey });

export const resolveApiBaseUrl = (core: StudioCore, defaultUrl: string, override?: string) =>
  core.call('resolveApiBaseUrl', { defaultUrl, override });

export const editionPolicyLinks = (core: StudioCore, profile: EditionProfile) =>
  core.call('editionPolicyLinks', { profile });

export const initialLocale = (core: StudioCore, localePolicy: LocalePolicy, systemLanguage?: string) =>
  core.call('initialLocale', { localePolicy, systemLanguage });

export const isChinaFamilyEdition = (core: StudioCore, editionId?: string) =>
  core.call('isChinaFamilyEdition', { editionId });
