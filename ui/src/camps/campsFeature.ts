// The bootcamps' part of the app root: the camp slice, every camp and coach
// operation, loading the open camp whenever the camp, the day or the session
// changes, the camp step of the cloud sync, the palette's camp entries and
// the camps worked on today for the progress pill.
import { accessTokenOf } from '../client/session';
import { campCoreOr, campOp, type CampOpName, type FormValue, type PostCampReview } from '../core/camps';
import type { CoreArgs } from '../core/studioCore';
import { defineFeature, type OpResult, type StudioRuntime } from '../shell/store/feature';
import { watch } from '../shell/store/studioStore';
import { campAccessFlows } from './access/campAccessFlows';
import { coachFlows } from './coach/coachFlows';
import { initialCampsSlice } from './campsState';
import { campById, campsSlice, chinese, isMainlandEdition, localeOf, signedIn, timezoneOffsetAt } from './campsRuntime';
import { campsSyncStep } from './campsSync';
import { campDayFlows } from './workbench/campDayFlows';

function campOperations(rt: StudioRuntime) {
  const days = campDayFlows(rt);
  const access = campAccessFlows(rt, days, () => rt.ops.syncCloudNow());
  const coach = coachFlows(rt, access, days);
  const vaultOp = <K extends CampOpName>(name: K, args: CoreArgs<K>): OpResult => {
    const done = campOp(rt.core, name, args);
    if (done.ok) rt.commitVault();
    return done.ok ? { ok: true } : { ok: false, error: done.error };
  };
  const { ensureDayLoaded: _ensure, addCompletedDays: _add, ...dayOperations } = days;
  const { ensureCampAccess, resumeDayOf: _resume, ...accessOperations } = access;

  return {
    ...dayOperations,
    ...accessOperations,
    ...coach,
    ensureCampAccess,

    updateCampDraft: (dayId: string, text: string): OpResult => vaultOp('updateCampDraft', { dayId, text }),
    updateCampFormField: (dayId: string, field: string, value: FormValue | null): OpResult =>
      vaultOp('updateCampFormField', { dayId, field, value }),
    toggleCheckCriterion: (dayId: string, key: string): OpResult => vaultOp('toggleCheckCriterion', { dayId, key }),

    completePostCampReview(reviewId: string, text: string): OpResult<{ synced: boolean; review?: PostCampReview }> {
      const now = rt.now();
      const done = campOp(rt.core, 'completePostCampReview', {
        reviewId,
        text,
        operationId: rt.newId(),
        now,
        timezoneOffset: timezoneOffsetAt(now),
        locale: localeOf(rt),
      });
      if (!done.ok) return { ok: false, error: done.error };
      rt.commitVault();
      return { ok: true, synced: signedIn(rt), review: done.review };
    },

    /** The graduation retest: the camp's main node checked again, in the discover workspace. */
    startCampGraduationRetest(campId: string): OpResult {
      const camp = campById(rt, campId);
      if (!camp) return { ok: false, error: chinese(rt) ? '未找到对应训练营。' : 'Bootcamp not found.' };
      rt.set({
        activeCampId: null,
        activeTab: 'discover',
        calibratingNodeId: camp.primaryNodeId,
        calibratingScene: 'camp_retest',
      });
      return { ok: true };
    },
  };
}

export type CampOperations = ReturnType<typeof campOperations>;

declare module '../shell/store/feature' {
  interface StudioOperations extends CampOperations {}
}

/** Loads the open camp's access and day whenever the camp, the day or the token changes. */
function startLoadingOpenCamp(rt: StudioRuntime): () => void {
  const keyOf = () => {
    const state = rt.state();
    const token = accessTokenOf(state.session);
    return state.activeCampId && token && isMainlandEdition(rt) ? `${state.activeCampId}|${state.activeDayIndex}|${token}` : '';
  };
  const load = async () => {
    const { activeCampId, activeDayIndex } = rt.state();
    if (!activeCampId || !keyOf()) return;
    const ready = await rt.ops.ensureCampAccess(activeCampId);
    if (ready.ok && rt.state().activeCampId === activeCampId) await rt.ops.refreshCampDay(activeCampId, activeDayIndex);
  };
  void load();
  return watch(rt.store, keyOf, (key) => {
    if (key) void load();
  });
}

export const campsFeature = defineFeature({
  key: 'camps',
  initialState: initialCampsSlice,
  operations: campOperations,
  start: startLoadingOpenCamp,
  syncSteps: [campsSyncStep],
  palette(rt) {
    const { activeCampId, activeDayIndex } = rt.state();
    const camp = activeCampId ? campById(rt, activeCampId) : undefined;
    return {
      openCamp: camp
        ? { id: camp.id, title: camp.title, activeDayIndex, days: camp.days.map(({ dayIndex, title }) => ({ dayIndex, title })) }
        : null,
    };
  },
  paletteHandlers: {
    camp: (rt, item) => void rt.ops.openBootcampWorkbench(item.target),
    day: (rt, item) => void rt.ops.openBootcampWorkbench(item.target, item.dayIndex ?? 1),
  },
  progress(rt) {
    const now = rt.now();
    const rows = campCoreOr(
      rt.core,
      'dailyCampRows',
      {
        runtimes: campsSlice(rt).campEnrollments,
        dateKey: dateKeyOf(now),
        timezoneOffset: timezoneOffsetAt(now),
        locale: localeOf(rt),
      },
      [],
    );
    return { campsWorkedToday: rows.filter((r) => r.doneToday).length, campCount: rows.length };
  },
});

/** The local YYYY-MM-DD of a time. */
export function dateKeyOf(ms: number): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}
