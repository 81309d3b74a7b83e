// Helpers every camp flow shares: the edition's and the session's facts, the
// catalogue, the camp slice and the runtimes in it.
import { accessTokenOf, isGuestSession } from '../client/session';
import type { CampRuntime } from '../core/camps';
import type { CampDefinition } from '../core/trackView';
import type { StudioCore } from '../core/studioCore';
import type { StudioRuntime } from '../shell/store/feature';
import { selectLocale, viewOf } from '../shell/store/selectors';
import type { CampsSlice } from './campsState';

/** Backend camps (cohorts, submissions, reviews) exist in the mainland edition only. */
export const isMainlandEdition = (rt: StudioRuntime): boolean => rt.state().edition.editionId === 'wexo-cn';

export const tokenOf = (rt: StudioRuntime): string | undefined => accessTokenOf(rt.state().session);
/** Signed in with an account (not the guest preview). */
export const signedIn = (rt: StudioRuntime): boolean => tokenOf(rt) !== undefined && !isGuestSession(rt.state().session);

export const localeOf = (rt: StudioRuntime): string => selectLocale(viewOf(rt));
export const chinese = (rt: StudioRuntime): boolean => localeOf(rt) === 'zh-Hans';
/** Minutes to add to local time for UTC, as the core's date rules take it. */
export const timezoneOffsetAt = (ms: number): number => new Date(ms).getTimezoneOffset();

export const campsSlice = (rt: StudioRuntime): CampsSlice => rt.slice('camps');
export const campRuntimeOf = (rt: StudioRuntime, campId: string): CampRuntime | undefined =>
  campsSlice(rt).campEnrollments[campId];

/** Replaces one camp's runtime (or removes it) and moves the cache tag. */
export function storeCampRuntime(rt: StudioRuntime, campId: string, runtime: CampRuntime | null): void {
  rt.setSlice('camps', (slice) => {
    const campEnrollments = { ...slice.campEnrollments };
    if (runtime) campEnrollments[campId] = runtime;
    else delete campEnrollments[campId];
    return { campEnrollments, runtimeTag: slice.runtimeTag + 1 };
  });
}

export function setCampDayError(rt: StudioRuntime, campId: string, error: string | null): void {
  rt.setSlice('camps', (slice) => {
    if ((slice.campDayErrors[campId] ?? null) === error) return {};
    const campDayErrors = { ...slice.campDayErrors };
    if (error === null) delete campDayErrors[campId];
    else campDayErrors[campId] = error;
    return { campDayErrors };
  });
}

const catalogueCache = new WeakMap<StudioCore, Map<string, CampDefinition[]>>();

/** The camps of a track (built once per core, track and locale). */
export function campCatalogue(core: StudioCore, trackId: string, locale: string): CampDefinition[] {
  let perCore = catalogueCache.get(core);
  if (!perCore) catalogueCache.set(core, (perCore = new Map()));
  const key = `${trackId}|${locale}`;
  let list = perCore.get(key);
  if (!list) {
    const answer = core.call('buildCampCatalogue', { trackId, locale });
    list = answer.ok ? answer.value : [];
    perCore.set(key, list);
  }
  return list;
}

export const activeTrackOf = (rt: StudioRuntime): string => String(rt.vault.value('activeTrackId') ?? '');

export const activeCatalogue = (rt: StudioRuntime): CampDefinition[] => campCatalogue(rt.core, activeTrackOf(rt), localeOf(rt));

/** A camp of the active track, else of the built-in catalogue; undefined when unknown. */
export function campById(rt: StudioRuntime, campId: string): CampDefinition | undefined {
  return (
    activeCatalogue(rt).find((c) => c.id === campId) ??
    campCatalogue(rt.core, 'communication', 'zh-Hans').find((c) => c.id === campId)
  );
}

export const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
