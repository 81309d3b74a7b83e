// Core functions of the client subsystem (core/client/client_functions.cpp).
import type { EditionProfile, Locale, LocalePolicy, PolicyLinks } from '../editionProfile';
import { fn } from './signature';

export const clientFunctions = {
  resolveEditionProfile: fn<{ editionKey?: string }, EditionProfile>(),
  resolveApiBaseUrl: fn<{ defaultUrl: string; override?: string }, string>(),
  editionPolicyLinks: fn<{ profile: EditionProfile }, PolicyLinks>(),
  initialLocale: fn<{ localePolicy: LocalePolicy; systemLanguage?: string }, Locale>(),
  isChinaFamilyEdition: fn<{ editionId?: string }, boolean>(),
};
