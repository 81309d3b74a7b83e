// The palette's items for the current state: what the frame knows (the
// workspaces, its actions, the active track's axes and camps, the tracks of
// a multi-track edition) plus what features report (growth-map nodes, the
// open camp's days). Built by the core.
import { buildPaletteItems, type PaletteArgs, type PaletteItem } from '../../core/frameRules';
import type { StudioCore } from '../../core/studioCore';
import { buildTrackView, tracksForEdition, type TrackView } from '../../core/trackView';
import type { EditionProfile } from '../../core/editionProfile';
import { isInsideHost } from '../../bridge/bridge';
import type { StudioRuntime } from '../store/feature';
import { valueOr } from '../../result';
import { selectActiveTrackId, selectLocale, selectMultiTrack, selectPrivacyBlur, viewOf } from '../store/selectors';

// Track views are large; one per core, track and locale is kept.
const views = new WeakMap<StudioCore, Map<string, TrackView | null>>();
export function trackViewOf(core: StudioCore, trackId: string, locale: string): TrackView | null {
  let perCore = views.get(core);
  if (!perCore) views.set(core, (perCore = new Map()));
  const key = `${trackId}:${locale}`;
  if (!perCore.has(key)) {
    const view = buildTrackView(core, trackId, locale);
    perCore.set(key, view.ok ? view.value : null);
  }
  return perCore.get(key) ?? null;
}

const trackLists = new WeakMap<StudioCore, Map<string, PaletteArgs['tracks']>>();
function trackListOf(core: StudioCore, edition: EditionProfile, locale: string): PaletteArgs['tracks'] {
  let perCore = trackLists.get(core);
  if (!perCore) trackLists.set(core, (perCore = new Map()));
  const key = `${edition.editionId}:${locale}`;
  if (!perCore.has(key)) {
    const all = tracksForEdition(core, edition, locale);
    perCore.set(key, all.ok ? all.value.tracks.map(({ id, title, shortTitle }) => ({ id, title, shortTitle })) : []);
  }
  return perCore.get(key)!;
}

export function paletteArgs(rt: StudioRuntime): PaletteArgs {
  const view = viewOf(rt);
  const { state } = view;
  const locale = selectLocale(view);
  const trackId = selectActiveTrackId(view);
  const multiTrack = selectMultiTrack(view);
  const track = trackViewOf(rt.core, trackId, locale);
  const args: PaletteArgs = {
    locale,
    editionId: state.edition.editionId,
    isMac: state.platformInfo.isMacos,
    privacyBlurEnabled: selectPrivacyBlur(view),
    offersUpdateCheck: isInsideHost(),
    openCamp: null,
    multiTrack,
    tracks: multiTrack ? trackListOf(rt.core, state.edition, locale) : [],
    activeTrackId: trackId,
    camps: (track?.bootcamps ?? []).map(({ id, title, durationDays, finalDeliverable }) => ({ id, title, durationDays, finalDeliverable })),
    nodes: [],
    axes: (track?.axes ?? []).map(({ id, title, summary }) => ({ id, title, summary })),
  };
  for (const feature of rt.features) Object.assign(args, feature.palette?.(rt));
  return args;
}

export const paletteItems = (rt: StudioRuntime): PaletteItem[] => valueOr(buildPaletteItems(rt.core, paletteArgs(rt)), []);
