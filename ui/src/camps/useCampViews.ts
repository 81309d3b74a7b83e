// Hooks that read the camp views from the core, recomputed only when the
// vault document, the camp runtimes or their own inputs change.
import { useRef } from 'react';
import {
  campCoreOr,
  type CampRuntime,
  type SunburstData,
  type Syllabus,
  type WorkbenchDay,
} from '../core/camps';
import type { StudioCore } from '../core/studioCore';
import { selectLocale } from '../shell/store/selectors';
import { useStudioSelector, type StudioView } from '../shell/store/StudioProvider';
import { accessTokenOf, isGuestSession } from '../client/session';

/**
 * A value computed by the core from the vault (and the runtimes): kept until
 * the vault version, the runtime tag or `key` changes.
 */
export function useCampView<T>(key: string, compute: (core: StudioCore, view: StudioView) => T): T {
  const memo = useRef<{ version: number; tag: number; key: string; value: T; json: string } | null>(null);
  return useStudioSelector((view) => {
    const version = view.state.vault.version;
    const tag = view.state.features.camps.runtimeTag;
    const hit = memo.current;
    if (hit && hit.version === version && hit.tag === tag && hit.key === key) return hit.value;
    let value = compute(view.core, view);
    // An equal answer keeps the earlier object, so the screens it feeds skip their render.
    const json = JSON.stringify(value);
    if (hit && hit.key === key && hit.json === json) value = hit.value;
    memo.current = { version, tag, key, value, json };
    return value;
  });
}

export const useCampRuntime = (campId: string): CampRuntime | undefined =>
  useStudioSelector(({ state }) => state.features.camps.campEnrollments[campId]);

export const useMainland = (): boolean => useStudioSelector(({ state }) => state.edition.editionId === 'wexo-cn');

/** Signed in with an account (not the guest preview). */
export const useSignedIn = (): boolean =>
  useStudioSelector(({ state }) => accessTokenOf(state.session) !== undefined && !isGuestSession(state.session));

export function useWorkbenchDay(campId: string, day: number): WorkbenchDay | null {
  const mainland = useMainland();
  const signedIn = useSignedIn();
  const hasRuntime = useStudioSelector(({ state }) => state.features.camps.campEnrollments[campId] !== undefined);
  const hasAccess = signedIn && hasRuntime;
  return useCampView(`day:${campId}:${day}:${mainland}:${hasAccess}`, (core, view) =>
    campCoreOr(core, 'campWorkbenchDay', {
      campId,
      dayIndex: day,
      runtime: view.state.features.camps.campEnrollments[campId] ?? {},
      mainland,
      hasAccess,
      locale: selectLocale(view),
    }, null),
  );
}

export function useSyllabus(campId: string): Syllabus | null {
  return useCampView(`syllabus:${campId}`, (core, view) =>
    campCoreOr(core, 'campSyllabus', {
      campId,
      runtime: view.state.features.camps.campEnrollments[campId] ?? {},
      locale: selectLocale(view),
    }, null),
  );
}

export function useSunburst(campId: string, preview = false): SunburstData | null {
  return useCampView(`sunburst:${campId}:${preview}`, (core, view) =>
    campCoreOr(core, 'campDaySunburst', {
      campId,
      runtime: view.state.features.camps.campEnrollments[campId] ?? {},
      preview,
      locale: selectLocale(view),
    }, null),
  );
}
