// Edition profiles, answered by the core.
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
  core.value<EditionProfile>('resolveEditionProfile', editionKey === undefined ? {} : { editionKey });

export const resolveApiBaseUrl = (core: StudioCore, defaultUrl: string, override?: string) =>
  core.value<string>('resolveApiBaseUrl', { defaultUrl, override });

export const editionPolicyLinks = (core: StudioCore, profile: EditionProfile) =>
  core.value<PolicyLinks>('editionPolicyLinks', { profile });

export const initialLocale = (core: StudioCore, localePolicy: LocalePolicy, systemLanguage?: string) =>
  core.value<Locale>('initialLocale', { localePolicy, systemLanguage });

export const isChinaFamilyEdition = (core: StudioCore, editionId?: string) =>
  core.value<boolean>('isChinaFamilyEdition', { editionId });
