// Daily growth as a feature of the app root: saving the day's reading
// choice, expression text and journal note (on the backend's growth plan for
// a signed-in learner of the mainland edition, else in the vault), the focus
// axis, the micro-practice entry, the cloud sync's daily-growth requests and
// today's counts for the progress pill.
import { accessTokenOf } from '../../client/session';
import { dateKey } from '../../core/copy';
import type { GrowthPlanView, GrowthRecord } from '../../core/dailyGrowth';
import { defineFeature, type OpResult, type StudioRuntime, type SyncStep } from '../../shell/store/feature';
import { selectActiveTrackId, selectLocale, viewOf } from '../../shell/store/selectors';
import { valueOr } from '../../result';
import { dailyTexts, growthErrorText } from './dailyTexts';

export const GROWTH_PATHS = {
  todayPlan: '/api/mobile/v1/growth/plans/today',
  records: (planId: string) => `/api/mobile/v1/growth/plans/${encodeURIComponent(planId)}/records`,
  history: '/api/mobile/v1/growth/records?limit=50',
  dailyGrowth: (trackId: string, locale: string) =>
    `/api/v2/daily-growth?trackId=${encodeURIComponent(trackId)}&locale=${encodeURIComponent(locale)}`,
};

export interface DailyGrowthSlice {
  /** Today's backend plan is being requested. */
  planPending: boolean;
  /** A save runs (only one at a time). */
  saving: boolean;
}

export type SaveResult = OpResult<{ syncedToCloud: boolean }>;

export interface DailyGrowthOperations {
  saveGrowthReadingChoice(dateKey: string, taskId: string, choiceIndex: number, axisId?: string): Promise<SaveResult>;
  saveGrowthWritingTask(dateKey: string, taskId: string, title: string, text: string, axisId?: string): Promise<SaveResult>;
  saveDailyGrowthNote(dateKey: string, text: string): Promise<SaveResult>;
  setPreferredGrowthAxisId(axisId: string | null): Promise<OpResult<{ status?: number }>>;
  openDailyMicroPractice(nodeId?: string): OpResult;
}

declare module '../../shell/store/feature' {
  interface FeatureSlices {
    dailyGrowth: DailyGrowthSlice;
  }
  interface StudioOperations extends DailyGrowthOperations {}
}

/** The local date key of an instant (the device's time zone). */
export const localDateKey = (rt: StudioRuntime, at: number = rt.now()): string =>
  valueOr(dateKey(rt.core, at, at), new Date(at).toISOString().slice(0, 10));

/** The mainland edition with a signed-in account: growth saves go to its plan. */
export const growthBackendEdition = (rt: StudioRuntime): boolean =>
  rt.state().edition.brandParam === 'wexo' && accessTokenOf(rt.state().session) !== undefined;

const localeOf = (rt: StudioRuntime) => selectLocale(viewOf(rt));

/** Caches a backend plan view under its date; answers that date. */
function cachePlanView(rt: StudioRuntime, view: unknown): string | null {
  const cached = rt.core.call('growthCachePlanView', { view, now: rt.now() });
  if (!cached.ok || !cached.value.ok) return null;
  rt.commitVault();
  return cached.value.localDate;
}

async function requestTodayPlan(rt: StudioRuntime): Promise<{ ok: true } | { ok: false; status: number; error: string }> {
  const body = valueOr(rt.core.call('studioGrowthTodayPlanRequest', { operationId: rt.newId() }), { operationId: rt.newId() });
  rt.setSlice('dailyGrowth', { planPending: true });
  try {
    const answer = await rt.api<{ view?: unknown }>(GROWTH_PATHS.todayPlan, {
      method: 'POST',
      body,
      auth: 'token',
      idempotencyKey: body.operationId,
    });
    if (!answer.ok) return { ok: false, status: answer.status, error: answer.errorMessage };
    cachePlanView(rt, answer.data?.view);
    return { ok: true };
  } finally {
    rt.setSlice('dailyGrowth', { planPending: false });
  }
}

/** The backend plan of a date: cached, else (for today) requested. */
async function planFor(rt: StudioRuntime, date: string): Promise<GrowthPlanView | null> {
  const cached = rt.core.call('studioGrowthPlanView', { dateKey: date });
  if (cached.ok && cached.value) return cached.value;
  if (date !== localDateKey(rt)) return null;
  await requestTodayPlan(rt);
  const fetched = rt.core.call('studioGrowthPlanView', { dateKey: date });
  return fetched.ok ? fetched.value : null;
}

interface Completion {
  date: string;
  kind: GrowthRecord['kind'];
  taskId?: string;
  choiceIndex?: number;
  text?: string;
  title?: string;
}

/** Posts a completion to the date's backend plan; true when the backend stored it. */
async function saveOnBackend(rt: StudioRuntime, c: Completion): Promise<boolean> {
  if (!growthBackendEdition(rt) || !(await planFor(rt, c.date))) return false;
  const request = rt.core.call('studioGrowthRecordRequest', {
    dateKey: c.date,
    kind: c.kind,
    taskId: c.taskId,
    choiceIndex: c.choiceIndex,
    text: c.text,
    operationId: rt.newId(),
  });
  if (!request.ok || !request.value) return false;
  const { planId, body } = request.value;
  const answer = await rt.api<{ record?: unknown; progress?: unknown }>(GROWTH_PATHS.records(planId), {
    method: 'POST',
    body,
    auth: 'token',
    idempotencyKey: body.operationId,
  });
  if (!answer.ok) {
    // Someone else wrote first: fetch the current revisions for the next save.
    if (answer.status === 409 && c.date === localDateKey(rt)) void requestTodayPlan(rt);
    return false;
  }
  const applied = rt.core.call('growthApplyRecordResult', {
    dateKey: c.date,
    record: answer.data?.record,
    progress: answer.data?.progress,
    title: c.title,
    now: rt.now(),
  });
  if (!applied.ok || !applied.value.ok) return false;
  rt.commitVault();
  rt.set({ lastSyncedAt: new Date(rt.now()).toISOString() });
  return true;
}

function saveLocally(rt: StudioRuntime, c: Completion, axisId?: string): SaveResult {
  const saved = rt.core.call('saveGrowthLocal', {
    kind: c.kind,
    dateKey: c.date,
    taskId: c.taskId,
    choiceIndex: c.choiceIndex,
    text: c.text,
    title: c.title,
    axisId,
    locale: selectLocale(viewOf(rt)),
    now: rt.now(),
  });
  if (!saved.ok) return { ok: false, error: growthErrorText(localeOf(rt)) };
  if (!saved.value.ok) return { ok: false, error: saved.value.error };
  rt.commitVault();
  return { ok: true, syncedToCloud: false };
}

function dailyGrowthOperations(rt: StudioRuntime): DailyGrowthOperations {
  // Only one save runs at a time; a second one waits for it.
  let queue: Promise<unknown> = Promise.resolve();
  let pending = 0;
  const serial = <T>(work: () => Promise<T>): Promise<T> => {
    pending += 1;
    rt.setSlice('dailyGrowth', { saving: true });
    const run = queue.then(work, work);
    queue = run.catch(() => undefined);
    return run.finally(() => {
      pending -= 1;
      if (pending === 0) rt.setSlice('dailyGrowth', { saving: false });
    });
  };

  const save = (c: Completion, axisId?: string): Promise<SaveResult> =>
    serial(async () => {
      // An empty text never leaves the device: the local rule answers it.
      const emptyText = c.kind !== 'reading' && !c.text?.trim();
      if (!emptyText && (await saveOnBackend(rt, c))) return { ok: true, syncedToCloud: true };
      return saveLocally(rt, c, axisId);
    });

  return {
    saveGrowthReadingChoice: (date, taskId, choiceIndex, axisId) =>
      save({ date, kind: 'reading', taskId, choiceIndex }, axisId),
    saveGrowthWritingTask: (date, taskId, title, text, axisId) =>
      save({ date, kind: 'expression', taskId, text, title }, axisId),
    saveDailyGrowthNote: (date, text) => save({ date, kind: 'discovery-note', text }),

    async setPreferredGrowthAxisId(axisId) {
      const stored = rt.core.call('setPreferredGrowthAxisId', { axisId });
      if (!stored.ok || !stored.value.ok) return { ok: false, error: growthErrorText(localeOf(rt)) };
      rt.commitVault();
      if (!growthBackendEdition(rt)) return { ok: true };
      const fetched = await requestTodayPlan(rt);
      if (fetched.ok) return { ok: true };
      return {
        ok: false,
        error: fetched.error || dailyTexts(localeOf(rt)).focusFailed,
      };
    },

    openDailyMicroPractice(nodeId) {
      if (nodeId) {
        const opened = rt.core.call('openDailyMicroPractice', { nodeId });
        if (opened.ok && opened.value.ok) rt.commitVault();
      }
      rt.set({ activeTab: 'sprint', activeCampId: null });
      return { ok: true };
    },
  };
}

// The daily practice plan of the active track (every edition).
const dailyPlanStep: SyncStep = {
  id: 'daily-growth',
  phase: 'fetch',
  async run(rt) {
    const view = viewOf(rt);
    const answer = await rt.api(GROWTH_PATHS.dailyGrowth(selectActiveTrackId(view), selectLocale(view)), { auth: 'token' });
    if (!answer.ok) return { ok: false };
    return {
      ok: true,
      apply: () => {
        const set = rt.core.call('dailyPlanSetBackend', { plan: answer.data });
        if (set.ok && set.value.ok) rt.commitVault();
      },
    };
  },
};

// Today's growth plan and the record history (mainland edition).
const growthPlanStep: SyncStep = {
  id: 'growth-plan',
  phase: 'fetch',
  async run(rt) {
    if (rt.state().edition.brandParam !== 'wexo') return { ok: true };
    const body = valueOr(rt.core.call('studioGrowthTodayPlanRequest', { operationId: rt.newId() }), { operationId: rt.newId() });
    const [today, history] = await Promise.all([
      rt.api<{ view?: unknown }>(GROWTH_PATHS.todayPlan, { method: 'POST', body, auth: 'token', idempotencyKey: body.operationId }),
      rt.api<{ items?: unknown[] }>(GROWTH_PATHS.history, { auth: 'token' }),
    ]);
    if (!today.ok && !history.ok) return { ok: false };
    return {
      ok: true,
      apply: () => {
        if (today.ok) cachePlanView(rt, today.data?.view);
        if (history.ok && Array.isArray(history.data?.items)) {
          const set = rt.core.call('growthSetHistory', { items: history.data.items, now: rt.now() });
          if (set.ok && set.value.ok) rt.commitVault();
        }
      },
    };
  },
};

export const dailyGrowthFeature = defineFeature({
  key: 'dailyGrowth',
  initialState: (): DailyGrowthSlice => ({ planPending: false, saving: false }),
  operations: dailyGrowthOperations,
  syncSteps: [dailyPlanStep, growthPlanStep],
  progress(rt) {
    const today = localDateKey(rt);
    const day = rt.core.call('studioGrowthDay', {
      dateKey: today,
      todayKey: today,
      timezoneOffset: new Date(rt.now()).getTimezoneOffset(),
    });
    if (!day.ok) return {};
    return { readingDone: day.value.progress.readingDone, writingDone: day.value.progress.writingDone };
  },
});
