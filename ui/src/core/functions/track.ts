// Core functions of track bundles and views (core/engine/track_functions.cpp).
// A function that reads one bundle takes the call's own `bundle` or the
// built-in bundle of `trackId` ("communication" when absent).
import type { EditionProfile, Locale } from '../editionProfile';
import type { I18nMap, NodeCopy, TrackBundle, TrackView } from '../trackView';
import { fn, type NoArgs } from './signature';

type BundleChoice = { bundle?: TrackBundle; trackId?: string };

/** A view as the core writes it: without the bundle when `includeBundle` is false. */
export type TrackViewAnswer = Omit<TrackView, 'bundle'> & { bundle?: TrackBundle };

export const trackFunctions = {
  normalizeLocale: fn<{ tag: string }, Locale>(),
  localizedText: fn<{ i18n: I18nMap<object>; locale: string; fallbackLocale?: string }, object | null>(),
  trackBadge: fn<{ trackId: string }, { accentHex: string; badgeSymbol: string }>(),
  builtinTrackIds: fn<NoArgs, string[]>(),
  trackBundle: fn<BundleChoice, TrackBundle>(),
  buildTrackView: fn<BundleChoice & { locale?: string; includeBundle?: boolean }, TrackViewAnswer>(),
  /** Fails with "No canonical v3 tracks loaded in catalog." when the edition shows no track. */
  tracksForEdition: fn<
    {
      profile: EditionProfile;
      locale?: Locale | string;
      activeTrackId?: string;
      includeBundle?: boolean;
      bundles?: Record<string, TrackBundle>;
    },
    { activeTrackId: string; tracks: TrackViewAnswer[] }
  >(),
  brandScope: fn<
    { primaryTrackId?: string; trackIds?: string[]; bundles?: Record<string, TrackBundle> },
    { scope: string; admittedTrackIds: string[] }
  >(),
  nodeCopy: fn<BundleChoice & { nodeId: string; locale?: string }, NodeCopy>(),
};
