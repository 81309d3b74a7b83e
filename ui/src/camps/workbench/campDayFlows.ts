// Loading, saving and submitting camp days against the cohort's backend, with
// the vault as the learner's truth: every failure leaves the local draft as it
// was and answers the backend's message.
import { campCoreOr, campOp, type BackendId, type CampDayDocument,  type CampRuntime, type CampSubmission, type FormField } from '../../core/camps';
import type { ApiResult } from '../../client/apiTypes';
import type { OpResult, StudioRuntime } from '../../shell/store/feature';
import { CAMP_PATHS, isId, isRecord, readDay, readProgress, readWorkspace } from '../campsApi';
import { campById, campRuntimeOf, chinese, isMainlandEdition, setCampDayError, signedIn, storeCampRuntime, timezoneOffsetAt } from '../campsRuntime';

export const NO_CAMP_ACCESS = '尚未获得该训练营的学习权限。';
const NO_DAY = '未找到当天课程。';
const DRAFT_NOT_ALLOWED = '当前课程不可保存云草稿。';
const DAY_LOCKED = '这一天的课程尚未解锁。';
const NOT_SUBMITTABLE = '当前课程不可提交。';
const SUPPLEMENT_NEEDS_CAMP = '请先登录并进入已报名的训练营。';

export type DayResult = OpResult<{ revision: number }> & { status?: number; conflict?: boolean };

const dayId = (campId: string, day: number) => `${campId}-d${String(day).padStart(2, '0')}`;

const fieldsOf = (doc: CampDayDocument | null | undefined): FormField[] =>
  Array.isArray(doc?.activity?.formSchema?.fields) ? doc!.activity!.formSchema!.fields! : [];

const failureOf = (result: ApiResult, fallback: string): { ok: false; error: string; status: number; conflict: boolean } => {
  const status = result.ok ? 0 : result.status;
  const code = result.ok ? '' : result.errorCode;
  return {
    ok: false,
    error: (!result.ok && result.errorMessage) || fallback,
    status,
    conflict: status === 409 || code === 'SUBMISSION_REVISION_CONFLICT',
  };
};

export function campDayFlows(rt: StudioRuntime) {
  // The newest load per camp: an older answer that arrives later is dropped.
  const loadSeq = new Map<string, number>();
  const newestLoad = new Map<string, Promise<DayResult>>();
  const markSynced = () => rt.set({ lastSyncedAt: new Date(rt.now()).toISOString() });

  const numbering = (campId: string, runtime: CampRuntime) => {
    const camp = campById(rt, campId);
    const fallback = { zeroBased: false, dayCount: 1, loadingDayCount: 1 };
    return camp ? campCoreOr(rt.core, 'campDayNumbering', { camp, runtime }, fallback) : fallback;
  };
  const backendDayOf = (campId: string, runtime: CampRuntime, day: number) =>
    numbering(campId, runtime).zeroBased ? day - 1 : day;
  const screenDayOf = (campId: string, runtime: CampRuntime, doc: CampDayDocument | null) => {
    const index = doc?.activity?.dayIndex;
    if (typeof index !== 'number') return null;
    return Math.max(1, numbering(campId, runtime).zeroBased ? index + 1 : index);
  };

  /** Lays a loaded day's answers into the vault (local text wins unless overwriting). */
  function mergeDrafts(campId: string, day: number, doc: CampDayDocument, overwrite: boolean): number {
    const merged = campOp(rt.core, 'applyLoadedCampDay', {
      campId,
      dayIndex: day,
      fields: fieldsOf(doc),
      submission: doc.submission ?? null,
      overwrite,
    });
    rt.commitVault();
    return merged.ok ? merged.revision : 0;
  }

  function addCompletedDays(campId: string, runtime: CampRuntime) {
    campOp(rt.core, 'addCompletedCampDays', { campId, runtime });
    rt.commitVault();
  }

  const formStateOf = (campId: string, day: number, doc: CampDayDocument | null) =>
    campCoreOr(rt.core, 'campFormState', { dayId: dayId(campId, day), fields: fieldsOf(doc), full: true }, null);

  /** Loads a day of the camp's cohort; a load overtaken by a newer one answers with the newer one's outcome. */
  function refreshCampDay(campId: string, day: number, options: { overwriteLocalDraft?: boolean } = {}): Promise<DayResult> {
    const load = loadCampDay(campId, day, options);
    newestLoad.set(campId, load);
    return load;
  }

  async function loadCampDay(campId: string, day: number, options: { overwriteLocalDraft?: boolean }): Promise<DayResult> {
    const runtime = campRuntimeOf(rt, campId);
    if (!signedIn(rt) || !runtime) return { ok: false, error: NO_CAMP_ACCESS };
    setCampDayError(rt, campId, null);
    const seq = (loadSeq.get(campId) ?? 0) + 1;
    loadSeq.set(campId, seq);
    const result = await rt.api(CAMP_PATHS.day(runtime.cohortId, backendDayOf(campId, runtime, day)), { auth: 'token' });
    const current = campRuntimeOf(rt, campId);
    if (!current || String(current.cohortId) !== String(runtime.cohortId)) return { ok: false, error: NO_CAMP_ACCESS };
    if (loadSeq.get(campId) !== seq) return newestLoad.get(campId) ?? { ok: false, error: NO_CAMP_ACCESS };
    if (!result.ok) {
      setCampDayError(rt, campId, result.errorMessage);
      return failureOf(result, NO_CAMP_ACCESS);
    }
    const doc = readDay(result.data);
    storeCampRuntime(rt, campId, { ...current, day: doc });
    setCampDayError(rt, campId, null);
    return { ok: true, revision: mergeDrafts(campId, day, doc, options.overwriteLocalDraft === true) };
  }

  async function refreshCampEnrollment(campId: string, day: number, options: { overwriteLocalDraft?: boolean } = {}): Promise<DayResult> {
    const runtime = campRuntimeOf(rt, campId);
    if (!signedIn(rt) || !runtime) return { ok: false, error: NO_CAMP_ACCESS };
    const { cohortId } = runtime;
    const [workspace, progress, dayAnswer] = await Promise.all([
      rt.api(CAMP_PATHS.workspace(cohortId), { auth: 'token' }),
      rt.api(CAMP_PATHS.progress(cohortId), { auth: 'token' }),
      rt.api(CAMP_PATHS.day(cohortId, backendDayOf(campId, runtime, day)), { auth: 'token' }),
    ]);
    const current = campRuntimeOf(rt, campId);
    if (!current || String(current.cohortId) !== String(cohortId)) return { ok: false, error: NO_CAMP_ACCESS };
    const next: CampRuntime = {
      ...current,
      workspace: workspace.ok ? readWorkspace(workspace.data) : current.workspace,
      progress: progress.ok ? readProgress(progress.data) : current.progress,
      day: dayAnswer.ok ? readDay(dayAnswer.data) : current.day,
    };
    storeCampRuntime(rt, campId, next);
    addCompletedDays(campId, next);
    if (!dayAnswer.ok) {
      setCampDayError(rt, campId, dayAnswer.errorMessage);
      return failureOf(dayAnswer, NO_CAMP_ACCESS);
    }
    setCampDayError(rt, campId, null);
    return { ok: true, revision: mergeDrafts(campId, day, next.day!, options.overwriteLocalDraft === true) };
  }

  /** Makes sure the runtime's loaded day is `day`; answers the loaded document. */
  async function ensureDayLoaded(campId: string, day: number): Promise<OpResult<{ doc: CampDayDocument; runtime: CampRuntime }>> {
    let runtime = campRuntimeOf(rt, campId);
    if (!runtime) return { ok: false, error: NO_CAMP_ACCESS };
    if (screenDayOf(campId, runtime, runtime.day) !== day) {
      const loaded = await refreshCampDay(campId, day);
      if (!loaded.ok) return loaded;
      runtime = campRuntimeOf(rt, campId);
    }
    if (!runtime?.day) return { ok: false, error: NO_CAMP_ACCESS };
    return { ok: true, doc: runtime.day, runtime };
  }

  const usable = (doc: CampDayDocument) => doc.allowed === true && doc.unlockState?.isUnlocked === true;
  const pastDraft = (submission?: CampSubmission) => !!submission?.status && submission.status !== 'draft';
  const revisionOf = (submission?: CampSubmission) =>
    Math.max(0, Number(submission?.currentRevision ?? submission?.revision ?? 0) || 0);

  /** Writes a submission the backend accepted into the runtime's activity and loaded day. */
  function storeSubmission(campId: string, activityId: BackendId | undefined, submission: CampSubmission) {
    const runtime = campRuntimeOf(rt, campId);
    if (!runtime) return;
    const activities = (runtime.workspace.activities ?? []).map((a) =>
      activityId !== undefined && String(a.id) === String(activityId) ? { ...a, submission: { ...a.submission, ...submission } } : a,
    );
    const day = runtime.day && { ...runtime.day, submission: { ...runtime.day.submission, ...submission } };
    storeCampRuntime(rt, campId, { ...runtime, workspace: { ...runtime.workspace, activities }, day });
  }

  async function saveCampDraftCloud(campId: string, day: number): Promise<DayResult> {
    const camp = campById(rt, campId);
    if (!camp || camp.days.length === 0) return { ok: false, error: NO_DAY };
    if (!signedIn(rt) || !campRuntimeOf(rt, campId)) return { ok: true, revision: 0 };
    const loaded = await ensureDayLoaded(campId, day);
    if (!loaded.ok) return loaded;
    const { doc } = loaded;
    if (!usable(doc)) return { ok: false, error: DRAFT_NOT_ALLOWED };
    if (pastDraft(doc.submission)) return { ok: true, revision: revisionOf(doc.submission) };
    const form = formStateOf(campId, day, doc);
    const formData = form?.draftFormData ?? { reflection: '' };
    const result = await rt.api<Record<string, unknown>>(CAMP_PATHS.submissions(loaded.runtime.cohortId), {
      method: 'POST',
      auth: 'token',
      body: {
        activityId: doc.activity?.id,
        expectedRevision: revisionOf(doc.submission),
        formData,
        submitNow: false,
        idempotencyKey: rt.newId(),
        isPrivate: true,
      },
    });
    if (!result.ok) return failureOf(result, DRAFT_NOT_ALLOWED);
    const answer = isRecord(result.data) ? result.data : {};
    const revision = typeof answer.revision === 'number' ? answer.revision : revisionOf(doc.submission) + 1;
    storeSubmission(campId, doc.activity?.id, {
      id: isId(answer.submissionId) ? answer.submissionId : doc.submission?.id,
      status: typeof answer.status === 'string' ? answer.status : 'draft',
      formData,
      revision,
      currentRevision: revision,
      submittedAt: doc.submission?.submittedAt,
      updatedAt: new Date(rt.now()).toISOString(),
    });
    markSynced();
    return { ok: true, revision };
  }

  function recordDeliverable(campId: string, day: number, content: string, letter: string) {
    const now = rt.now();
    const answer = campOp(rt.core, 'recordCampDeliverable', {
      campId,
      dayIndex: day,
      content,
      coachLetter: letter,
      now,
      timezoneOffset: timezoneOffsetAt(now),
      locale: chinese(rt) ? 'zh-Hans' : 'en',
    });
    rt.commitVault();
    return answer.ok && answer.graduated;
  }

  async function shipCampDayDeliverable(campId: string, day: number): Promise<DayResult & { graduated?: boolean }> {
    const camp = campById(rt, campId);
    if (!camp || camp.days.length === 0) return { ok: false, error: NO_DAY };
    const runtime = campRuntimeOf(rt, campId);
    if (signedIn(rt) && runtime && isMainlandEdition(rt)) {
      const loaded = await ensureDayLoaded(campId, day);
      if (!loaded.ok) return loaded;
      const { doc } = loaded;
      if (!usable(doc)) return { ok: false, error: doc.reason === 'ACTIVITY_LOCKED' ? DAY_LOCKED : NOT_SUBMITTABLE };
      const form = formStateOf(campId, day, doc);
      if (!form) return { ok: false, error: NOT_SUBMITTABLE };
      const validation = form.validation ?? { ok: false, error: NOT_SUBMITTABLE };
      if (!validation.ok) return { ok: false, error: validation.error ?? NOT_SUBMITTABLE };
      const formData = validation.formData ?? {};
      const cohort = loaded.runtime.cohortId;
      const revise = pastDraft(doc.submission) && isId(doc.submission?.id);
      const result = revise
        ? await rt.api<Record<string, unknown>>(CAMP_PATHS.revisions(cohort, doc.submission!.id!), {
            method: 'POST',
            auth: 'token',
            body: { formData, idempotencyKey: rt.newId(), isPrivate: true },
          })
        : await rt.api<Record<string, unknown>>(CAMP_PATHS.submissions(cohort), {
            method: 'POST',
            auth: 'token',
            body: {
              activityId: doc.activity?.id,
              expectedRevision: revisionOf(doc.submission),
              formData,
              submitNow: true,
              idempotencyKey: rt.newId(),
              isPrivate: true,
            },
          });
      if (!result.ok) return failureOf(result, NOT_SUBMITTABLE);
      const answer = isRecord(result.data) ? result.data : {};
      const status = typeof answer.status === 'string' ? answer.status : 'submitted';
      const revision = typeof answer.revision === 'number' ? answer.revision : revisionOf(doc.submission) + 1;
      await refreshCampEnrollment(campId, day);
      let graduated = false;
      if (status !== 'draft') {
        const letter = campRuntimeOf(rt, campId)?.day?.feedback?.learnerVisibleText ?? '';
        graduated = recordDeliverable(campId, day, form.composedText ?? "", letter);
      }
      markSynced();
      return { ok: true, revision, graduated };
    }
    // Offline, guest, or an edition without backend camps: the vault is the record.
    const form = formStateOf(campId, day, runtime?.day ?? null);
    const text = form?.draft?.trim() ?? '';
    if (!text) return { ok: false, error: chinese(rt) ? '请先写下今天的作业内容。' : 'Please write your homework first.' };
    const graduated = recordDeliverable(campId, day, form?.composedText || text, '');
    return { ok: true, revision: 0, graduated };
  }

  async function respondCampSupplementPractice(
    campId: string,
    day: number,
    submissionId: BackendId,
    request: { action: 'accept' | 'decline' | 'save_draft' | 'submit'; formData?: Record<string, unknown>; expectedRevision?: number },
  ): Promise<OpResult> {
    const runtime = campRuntimeOf(rt, campId);
    if (!signedIn(rt) || !runtime) return { ok: false, error: SUPPLEMENT_NEEDS_CAMP };
    const body: Record<string, unknown> = { action: request.action, idempotencyKey: rt.newId() };
    if (request.formData) body.formData = request.formData;
    if (typeof request.expectedRevision === 'number') body.expectedRevision = request.expectedRevision;
    const result = await rt.api(CAMP_PATHS.supplement(runtime.cohortId, submissionId), { method: 'POST', auth: 'token', body });
    if (!result.ok) return { ok: false, error: result.errorMessage };
    await refreshCampEnrollment(campId, day);
    markSynced();
    return { ok: true };
  }

  /** Optimistic: the local mark stays even when the call fails. */
  async function markCampFeedbackAsRead(campId: string, feedbackId: BackendId): Promise<OpResult> {
    const runtime = campRuntimeOf(rt, campId);
    if (!runtime) return { ok: false, error: NO_CAMP_ACCESS };
    const result = signedIn(rt)
      ? await rt.api<Record<string, unknown>>(CAMP_PATHS.feedbackRead(runtime.cohortId, feedbackId), { method: 'PUT', auth: 'token' })
      : null;
    const readAt =
      result?.ok && isRecord(result.data) && typeof result.data.readAt === 'string' ? result.data.readAt : new Date(rt.now()).toISOString();
    const current = campRuntimeOf(rt, campId);
    if (!current) return { ok: true };
    const same = (id: unknown) => id !== undefined && String(id) === String(feedbackId);
    const recentFeedback = (current.workspace.recentFeedback ?? []).map((f) => (same(f.id) ? { ...f, readAt } : f));
    const day = current.day && same(current.day.feedback?.id) ? { ...current.day, feedback: { ...current.day.feedback, readAt } } : current.day;
    storeCampRuntime(rt, campId, { ...current, workspace: { ...current.workspace, recentFeedback }, day });
    return { ok: true };
  }

  return {
    refreshCampDay,
    refreshCampEnrollment,
    saveCampDraftCloud,
    shipCampDayDeliverable,
    respondCampSupplementPractice,
    markCampFeedbackAsRead,
    /** Internal to the camp feature: the loaded day for `day`, loading it when needed. */
    ensureDayLoaded,
    addCompletedDays,
  };
}

export type CampDayFlows = ReturnType<typeof campDayFlows>;
