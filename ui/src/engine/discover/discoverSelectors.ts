// What the discover screens read from the studio: the active track's view
// (card and question texts), the explore feed and the growth map. Each value
// is cached per vault version; the time a selector hands the core is the one
// captured when the version moved, so re-renders never re-enter the core.
import { anonymousSessionIdFor } from '../../client/anonymousSession';
import { accessTokenOf } from '../../client/session';
import {
  growthMapBookView,
  studioExploreFeed,
  studioGrowthMap,
  studioGrowthMapContent,
  type BookTocView,
  type ExploreFeed,
  type GrowthMapContent,
  type GrowthMapModel,
} from '../../core/discover';
import { offeredRoles } from '../../core/learner';
import type { StudioCore } from '../../core/studioCore';
import { buildTrackView, type ScenarioCheck, type SwipeCard, type TrackView } from '../../core/trackView';
import { valueOr } from '../../result';
import type { StudioView } from '../../shell/store/StudioProvider';
import { selectActiveTrackId, selectLocale, selectMultiTrack } from '../../shell/store/selectors';

// Track views and map content depend on the track and the locale only.
const trackViews = new WeakMap<StudioCore, Map<string, TrackView | null>>();
const mapContents = new WeakMap<StudioCore, Map<string, GrowthMapContent | null>>();

function perCore<T>(cache: WeakMap<StudioCore, Map<string, T>>, core: StudioCore): Map<string, T> {
  let map = cache.get(core);
  if (!map) cache.set(core, (map = new Map()));
  return map;
}

export function trackViewFor(core: StudioCore, trackId: string, locale: string): TrackView | null {
  const cache = perCore(trackViews, core);
  const key = `${trackId}:${locale}`;
  if (!cache.has(key)) cache.set(key, valueOr(buildTrackView(core, trackId, locale), null));
  return cache.get(key) ?? null;
}

function mapContentFor(core: StudioCore, trackId: string, locale: string): GrowthMapContent | null {
  const cache = perCore(mapContents, core);
  const key = `${trackId}:${locale}`;
  if (!cache.has(key)) cache.set(key, valueOr(studioGrowthMapContent(core, locale), null));
  return cache.get(key) ?? null;
}

export const selectTrackView = (view: StudioView): TrackView | null =>
  trackViewFor(view.core, selectActiveTrackId(view), selectLocale(view));

// Lookups by id, made once per track view (they never change while it lives).
const cardMaps = new WeakMap<TrackView, Map<string, SwipeCard>>();
const checkMaps = new WeakMap<TrackView, Map<string, ScenarioCheck>>();
const NO_CARDS = new Map<string, SwipeCard>();
const NO_CHECKS = new Map<string, ScenarioCheck>();

/** The card texts of the active track by card id. */
export const selectSwipeCards = (view: StudioView): Map<string, SwipeCard> => {
  const track = selectTrackView(view);
  if (!track) return NO_CARDS;
  let map = cardMaps.get(track);
  if (!map) cardMaps.set(track, (map = new Map(track.swipeDeck.map((card) => [card.id, card]))));
  return map;
};

/** The check questions of the active track by question id. */
export const selectScenarioChecks = (view: StudioView): Map<string, ScenarioCheck> => {
  const track = selectTrackView(view);
  if (!track) return NO_CHECKS;
  let map = checkMaps.get(track);
  if (!map) checkMaps.set(track, (map = new Map(track.scenarioChecks.map((q) => [q.id, q]))));
  return map;
};

/** "user:<accountId>" signed in, else "guest:<anonymous session id>" (duel orientation). */
export function selectActor({ state }: StudioView): string {
  const session = state.session;
  if (session && accessTokenOf(session) !== undefined) return `user:${session.id}`;
  return `guest:${anonymousSessionIdFor(state.edition.editionId)}`;
}

/** The time the current vault version was first read (the core's `now` for derived views). */
export const selectVersionNow = (view: StudioView): number => view.vault.select('discover:now', () => Date.now());

export const selectExploreFeed = (view: StudioView): ExploreFeed | null => {
  const locale = selectLocale(view);
  const actor = selectActor(view);
  return view.vault.select(`discover:feed:${locale}:${actor}`, (core) =>
    valueOr(studioExploreFeed(core, { locale, actor, now: selectVersionNow(view) }), null),
  );
};

export const selectGrowthMap = (view: StudioView): GrowthMapModel | null => {
  const locale = selectLocale(view);
  const compareSnapshotId = view.state.compareSnapshotId;
  return view.vault.select(`discover:map:${locale}:${compareSnapshotId ?? ''}`, (core) => {
    const content = mapContentFor(core, selectActiveTrackId(view), locale);
    if (!content) return null;
    return valueOr(studioGrowthMap(core, { locale, now: selectVersionNow(view), compareSnapshotId }, content), null);
  });
};

export const selectOfferedRoles = (view: StudioView): { id: string; label: string }[] =>
  view.vault.select(`discover:roles:${selectActiveTrackId(view)}:${selectLocale(view)}`, (core) =>
    valueOr(offeredRoles(core, selectActiveTrackId(view), selectLocale(view)), []),
  );

export const selectRolesConfirmed = ({ vault }: StudioView): boolean => vault.value('personKernel')?.rolesConfirmed === true;
export const selectActiveRoles = ({ vault }: StudioView): string[] => vault.value('personKernel')?.activeRoles ?? [];

const NO_BOOK: BookTocView = { available: false, source: null };

/** The map's "By Book TOC" view of the newest private source (multi-track editions only). */
export const selectBookTocView = (view: StudioView): BookTocView => {
  const multiTrack = selectMultiTrack(view);
  if (!multiTrack) return NO_BOOK;
  return view.vault.select('discover:book', (core) => {
    const sources = view.vault.value('byodSources');
    return valueOr(growthMapBookView(core, Array.isArray(sources) ? sources : [], multiTrack), NO_BOOK);
  });
};
