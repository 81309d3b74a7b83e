// Whether the learner may study a camp, and getting there: access
// resolution against the backend (one request wave per camp at a time),
// unlocking after payment or with a credit, cohort choice, activation codes,
// and opening or closing a camp.
import {
  campCoreOr,
  campOp, 
  type BackendId,
  type CampRuntime,
  type CohortCandidate,
  type SelectableCohort } from '../../core/camps';
import type { OpResult, StudioRuntime } from '../../shell/store/feature';
import { CAMP_PATHS, isRecord, readAccess, readCohorts, readDirectory, readEntitlements, readProgress, readWorkspace } from '../campsApi';
import {
  campById,
  campRuntimeOf,
  campsSlice,
  chinese,
  isMainlandEdition,
  localeOf,
  signedIn,
  sleep,
  storeCampRuntime,
  tokenOf,
} from '../campsRuntime';
import type { CampDayFlows } from '../workbench/campDayFlows';

export type AccessResult = OpResult | { ok: false; needsCohortSelection: true; entitlementId: BackendId; error: string };

const NO_ACCESS = '当前账户尚无可用的训练营学习权限。';
const NOT_IN_DIRECTORY = '服务端未找到对应训练营。';
const SIGN_IN_FIRST = '请先登录云端账户。';

/** Waits before the second and third unlock attempts: an entitlement may reach the backend late. */
export const UNLOCK_RETRY_DELAYS_MS = [0, 900, 1800];

export function campAccessFlows(rt: StudioRuntime, days: CampDayFlows, syncCloudNow: () => Promise<unknown>) {
  const inFlight = new Map<string, Promise<AccessResult>>();

  async function fetchAccessAndEntitlements(): Promise<void> {
    const [access, entitlements] = await Promise.all([
      rt.api(CAMP_PATHS.access, { auth: 'token' }),
      rt.api(CAMP_PATHS.entitlements, { auth: 'token' }),
    ]);
    rt.setSlice('camps', (slice) => {
      const patch: Partial<typeof slice> = {};
      if (access.ok || entitlements.ok) patch.lastAccessFetchAt = rt.now();
      if (access.ok) {
        const read = readAccess(access.data);
        patch.accessBySlug = campCoreOr(rt.core, 'bestCampAccessBySlug', { current: slice.accessBySlug, records: read.camps }, slice.accessBySlug);
        patch.aiCoachQuotas = campCoreOr(rt.core, 'mergeAiQuotas', { quotas: slice.aiCoachQuotas, scopes: read.scopes }, slice.aiCoachQuotas);
      }
      if (entitlements.ok) {
        patch.entitlementsBySlug = campCoreOr(
          rt.core,
          'bestEntitlementsBySlug',
          { current: slice.entitlementsBySlug, records: readEntitlements(entitlements.data) },
          slice.entitlementsBySlug,
        );
      }
      return patch;
    });
  }

  /** Loads a cohort's workspace and progress; on success the camp has a runtime. */
  async function tryCohort(campId: string, candidate: CohortCandidate): Promise<OpResult> {
    const [workspace, progress] = await Promise.all([
      rt.api(CAMP_PATHS.workspace(candidate.cohortId), { auth: 'token' }),
      rt.api(CAMP_PATHS.progress(candidate.cohortId), { auth: 'token' }),
    ]);
    if (!workspace.ok) return { ok: false, error: workspace.errorMessage };
    if (!progress.ok) return { ok: false, error: progress.errorMessage };
    const previous = campRuntimeOf(rt, campId);
    const runtime: CampRuntime = {
      campId,
      programId: candidate.programId ?? null,
      cohortId: candidate.cohortId,
      workspace: readWorkspace(workspace.data),
      progress: readProgress(progress.data),
      day: previous && String(previous.cohortId) === String(candidate.cohortId) ? previous.day : null,
    };
    storeCampRuntime(rt, campId, runtime);
    campOp(rt.core, 'addEnrolledCamp', { campId });
    days.addCompletedDays(campId, runtime);
    return { ok: true };
  }

  async function resolve(campId: string): Promise<AccessResult> {
    const slice = () => campsSlice(rt);
    if (campCoreOr(rt.core, 'campAccessNeedsRefetch', {
      campId,
      access: slice().accessBySlug,
      entitlements: slice().entitlementsBySlug,
      lastFetchAt: slice().lastAccessFetchAt,
      now: rt.now(),
    }, false)) {
      await fetchAccessAndEntitlements();
    }
    const known = campCoreOr(
      rt.core,
      'campAccessCandidates',
      { campId, access: slice().accessBySlug, entitlements: slice().entitlementsBySlug },
      { needsCohortSelection: null, candidates: [] },
    );
    if (known.needsCohortSelection) {
      return { ok: false, needsCohortSelection: true, entitlementId: known.needsCohortSelection.entitlementId, error: known.needsCohortSelection.message };
    }
    let remembered = '';
    const tried: BackendId[] = [];
    for (const candidate of known.candidates) {
      tried.push(candidate.cohortId);
      const done = await tryCohort(campId, candidate);
      if (done.ok) return done;
      remembered = done.error;
    }
    // Access data the backend answered names no cohort of this camp.
    if (slice().lastAccessFetchAt > 0 && known.candidates.length === 0) return { ok: false, error: NO_ACCESS };

    let directory = slice().directory;
    if (!directory) {
      const answer = await rt.api(CAMP_PATHS.directory(rt.state().edition.brandParam), { auth: 'token' });
      if (!answer.ok) return { ok: false, error: remembered || answer.errorMessage };
      directory = readDirectory(answer.data);
      rt.setSlice('camps', { directory });
    }
    const fromDirectory = campCoreOr(
      rt.core,
      'campDirectoryCandidates',
      { campId, directory, tried },
      { found: false, candidates: [] },
    );
    if (!fromDirectory.found) return { ok: false, error: remembered || NOT_IN_DIRECTORY };
    for (const candidate of fromDirectory.candidates) {
      const done = await tryCohort(campId, candidate);
      if (done.ok) return done;
      remembered = done.error;
    }
    return { ok: false, error: remembered || NO_ACCESS };
  }

  /** `ensureCampAccess`: ok once the camp has a runtime; concurrent callers share one wave. */
  function ensureCampAccess(campId: string): Promise<AccessResult> {
    if (!tokenOf(rt)) {
      return Promise.resolve({ ok: false, error: chinese(rt) ? '请先登录云端账户后再同步训练营。' : 'Please sign in to sync bootcamp access.' });
    }
    if (campRuntimeOf(rt, campId)) return Promise.resolve({ ok: true });
    const pending = inFlight.get(campId);
    if (pending) return pending;
    const wave = resolve(campId).finally(() => inFlight.delete(campId));
    inFlight.set(campId, wave);
    return wave;
  }

  const resumeDayOf = (campId: string): number => {
    const camp = campById(rt, campId);
    if (!camp) return 1;
    return campCoreOr(rt.core, 'campResumeDay', {
      camp,
      runtime: campRuntimeOf(rt, campId) ?? {},
      completedDayIds: rt.vault.value('completedDayIds') ?? [],
    }, 1);
  };

  function takeBaseline(campId: string) {
    campOp(rt.core, 'takePreCampBaseline', { campId, now: rt.now(), locale: localeOf(rt) });
    rt.commitVault();
  }

  function openCamp(campId: string, day: number) {
    rt.set({ activeTab: 'camps', activeCampId: campId, activeDayIndex: Math.max(1, Math.trunc(day) || 1) });
  }

  return {
    ensureCampAccess,
    resumeDayOf,

    openBootcampWorkbench(campId: string, day?: number): OpResult {
      if (!campById(rt, campId)) return { ok: false, error: NOT_IN_DIRECTORY };
      takeBaseline(campId);
      openCamp(campId, day !== undefined && day >= 1 ? day : resumeDayOf(campId));
      return { ok: true };
    },

    closeBootcampWorkbench(): OpResult {
      rt.set({ activeCampId: null });
      return { ok: true };
    },

    setActiveDayIndex(day: number): OpResult {
      if (!Number.isFinite(day) || day < 1) return { ok: false, error: 'day must be at least 1' };
      rt.set({ activeDayIndex: Math.trunc(day) });
      return { ok: true };
    },

    async unlockCampDirect(campId: string, useCredit: boolean): Promise<OpResult<{ needsCohortSelection?: boolean; entitlementId?: BackendId }>> {
      takeBaseline(campId);
      if (isMainlandEdition(rt) && signedIn(rt)) {
        if (useCredit) {
          const key = rt.newId();
          const redeemed = await rt.api(CAMP_PATHS.redeemCampCredit, {
            method: 'POST',
            auth: 'token',
            idempotencyKey: key,
            body: { programSlug: campId, idempotencyKey: key },
          });
          if (!redeemed.ok && redeemed.errorCode !== 'ALREADY_OWNED_PROGRAM') return { ok: false, error: redeemed.errorMessage };
          if (redeemed.ok) {
            const answer = isRecord(redeemed.data) ? redeemed.data : {};
            const redemption = isRecord(answer.redemption) ? answer.redemption : answer;
            const remaining = typeof redemption.remainingCredits === 'number' ? redemption.remainingCredits : 0;
            campOp(rt.core, 'setCampCommerce', { campCreditsRemaining: remaining });
            rt.commitVault();
          }
        }
        let last: AccessResult = { ok: false, error: NO_ACCESS };
        for (const delay of UNLOCK_RETRY_DELAYS_MS) {
          if (delay > 0) await sleep(delay);
          await syncCloudNow();
          last = await ensureCampAccess(campId);
          if (last.ok || 'needsCohortSelection' in last) break;
        }
        if ('needsCohortSelection' in last) {
          rt.set({ activeTab: 'camps', activeCampId: campId });
          return { ok: true, needsCohortSelection: true, entitlementId: last.entitlementId };
        }
        if (!last.ok) return last;
        const day = resumeDayOf(campId);
        await days.refreshCampDay(campId, day);
        openCamp(campId, day);
        return { ok: true };
      }
      campOp(rt.core, 'enrollCampLocally', { campId, useCredit });
      rt.commitVault();
      openCamp(campId, 1);
      return { ok: true };
    },

    async fetchSelectableCohortsForCamp(entitlementId: BackendId): Promise<OpResult<{ cohorts: SelectableCohort[] }>> {
      if (!tokenOf(rt)) return { ok: false, error: SIGN_IN_FIRST };
      const answer = await rt.api(CAMP_PATHS.cohorts(entitlementId), { auth: 'token' });
      if (!answer.ok) return { ok: false, error: answer.errorMessage };
      return { ok: true, cohorts: readCohorts(answer.data) };
    },

    async confirmCampCohortSelection(campId: string, entitlementId: BackendId, cohortId: BackendId): Promise<OpResult> {
      if (!tokenOf(rt)) return { ok: false, error: SIGN_IN_FIRST };
      const chosen = await rt.api(CAMP_PATHS.selectCohort(entitlementId), {
        method: 'POST',
        auth: 'token',
        body: { cohortId, idempotencyKey: rt.newId() },
      });
      if (!chosen.ok) return { ok: false, error: chosen.errorMessage };
      await syncCloudNow();
      const access = await ensureCampAccess(campId);
      if (!access.ok) return { ok: false, error: access.error };
      const day = resumeDayOf(campId);
      await days.refreshCampDay(campId, day);
      openCamp(campId, day);
      return { ok: true };
    },

    /** Binds a camp study card or membership code; the camps it opens come back with the sync. */
    async redeemActivationCode(code: string): Promise<OpResult<{ campId?: string }>> {
      const trimmed = code.trim();
      if (!trimmed) return { ok: false, error: '激活码无效，请检查是否输入有误。' };
      if (!tokenOf(rt)) return { ok: false, error: SIGN_IN_FIRST };
      const before = new Set(Object.keys(campsSlice(rt).entitlementsBySlug));
      const answer = await rt.api(CAMP_PATHS.redeemActivationCode, { method: 'POST', auth: 'token', body: { code: trimmed } });
      if (!answer.ok) return { ok: false, error: answer.errorMessage };
      await syncCloudNow();
      await fetchAccessAndEntitlements();
      const data = isRecord(answer.data) ? answer.data : {};
      const named = [data.programSlug, isRecord(data.redemption) ? data.redemption.programSlug : undefined].find(
        (s): s is string => typeof s === 'string' && s !== '',
      );
      const gained = Object.keys(campsSlice(rt).entitlementsBySlug).find((slug) => !before.has(slug));
      const campId = named ?? gained;
      return campId && campById(rt, campId) ? { ok: true, campId } : { ok: true };
    },
  };
}

export type CampAccessFlows = ReturnType<typeof campAccessFlows>;
