// The AI coach of a camp: one backend thread per cohort scope, kept locally
// in the vault (`coachThreads`, `coachThreadIds`); turns stream in as
// server-sent events, parsed by the core and published as the one streaming
// reply. Guests and camps without backend state get the local scaffold.
import { errorMessageFor } from '../../core/clientRules';
import type { CoreArgs } from '../../core/studioCore';
import {
  campCore,
  campCoreOr,
  campOp,
  type CampOpName,
  type CoachMessage,
  type CoachReplySoFar,
  type CoachStreamOutcome,
  type FormField,
} from '../../core/camps';
import type { ApiResult } from '../../client/apiTypes';
import { valueOr } from '../../result';
import type { OpResult, StudioRuntime } from '../../shell/store/feature';
import { COACH_PATHS, readThreadId } from '../campsApi';
import { campById, campRuntimeOf, campsSlice, chinese, localeOf, signedIn } from '../campsRuntime';
import type { CampAccessFlows } from '../access/campAccessFlows';
import type { CampDayFlows } from '../workbench/campDayFlows';

const BLANK_QUESTION = '请先写下想问 AI 教练的问题。';
const NO_BACKEND_STATE = '尚未获得该训练营的学习权限，请稍后重试。';
const NO_THREAD = '暂时无法连接营内 AI 教练对话服务，请稍后重试。';
const NO_REPLY = 'AI 教练暂时没有回复，请稍后重试。';
const WITHDRAW_FAILED = '撤回 AI 参考授权失败，请稍后重试。';
const DELETE_FAILED = '删除历史对话失败，请稍后重试。';
const SEND_TIMEOUT_MS = 120000;
const THREAD_LOST_CODES = new Set(['AI_COACH_THREAD_DELETED', 'AI_COACH_THREAD_SCOPE_CHANGED']);

const defaultLabel = (rt: StudioRuntime) => (chinese(rt) ? 'AI 生成 · 仅供学习推演参考' : 'AI-generated · For learning reflection only');

export function coachFlows(rt: StudioRuntime, access: CampAccessFlows, days: CampDayFlows) {
  // The assistant message of the running reply, for "stop".
  let running: { campId: string; assistantMessageId: number | null } | null = null;

  const threadIds = () => (rt.vault.value('coachThreadIds') ?? {}) as Record<string, string>;
  const thread = (campId: string) => (rt.vault.value('coachThreads') as Record<string, CoachMessage[]> | undefined)?.[campId] ?? [];
  const scopeOf = (campId: string) => {
    const runtime = campRuntimeOf(rt, campId);
    return runtime ? `camp:${runtime.cohortId}` : null;
  };
  const op = <K extends CampOpName>(name: K, args: CoreArgs<K>) => {
    const done = campOp(rt.core, name, args);
    rt.commitVault();
    return done;
  };

  async function createThread(campId: string): Promise<string | null> {
    const scopeId = scopeOf(campId);
    if (!scopeId) return null;
    const answer = await rt.api(COACH_PATHS.threads, { method: 'POST', auth: 'token', body: { scopeId } });
    const id = answer.ok ? readThreadId(answer.data) : null;
    if (id) op('setCoachThreadId', { campId, threadId: id });
    return id;
  }

  async function threadFor(campId: string): Promise<string | null> {
    return threadIds()[campId] ?? createThread(campId);
  }

  async function loadHistory(threadId: string): Promise<ApiResult<CoachMessage[]>> {
    const answer = await rt.api(COACH_PATHS.history(threadId, 50), { auth: 'token' });
    if (!answer.ok) return answer;
    const raw = (answer.data as { messages?: unknown }).messages ?? [];
    const messages = campCoreOr(rt.core, 'coachHistoryMessages', { messages: raw, defaultLabel: defaultLabel(rt) }, []);
    return { ok: true, status: answer.status, data: messages };
  }

  const backendReady = async (campId: string) => signedIn(rt) && (await access.ensureCampAccess(campId)).ok;

  async function hydrateCampCoachHistory(campId: string): Promise<OpResult> {
    if (!(await backendReady(campId))) return { ok: true };
    let threadId = await threadFor(campId);
    if (!threadId) return { ok: true };
    let history = await loadHistory(threadId);
    if (!history.ok && [404, 409, 410].includes(history.status)) {
      threadId = await createThread(campId);
      if (!threadId) return { ok: true };
      history = await loadHistory(threadId);
    }
    if (history.ok) op('replaceCoachThread', { campId, messages: history.data });
    return { ok: true };
  }

  const publish = (campId: string, reply: CoachReplySoFar) => {
    if (typeof reply.assistantMessageId === 'number') running = { campId, assistantMessageId: reply.assistantMessageId };
    rt.setSlice('camps', {
      streamingCoachReply: {
        campId,
        text: reply.text,
        assistantMessageId: reply.assistantMessageId,
        aiContentLabel: reply.aiContentLabel || defaultLabel(rt),
        lessonReferences: reply.lessonReferences,
      },
    });
  };

  /** One streamed turn: the request, each piece through the core's parser, then its outcome. */
  async function streamTurn(
    campId: string,
    threadId: string,
    body: Record<string, unknown>,
  ): Promise<{ http: ApiResult<string>; outcome: CoachStreamOutcome | null }> {
    const streamId = rt.newId();
    campCore(rt.core, 'coachStreamOpen', { streamId });
    let pieces = 0;
    const http = await rt.apiStream(
      COACH_PATHS.send(threadId),
      { method: 'POST', auth: 'token', accept: 'text/event-stream', timeoutMs: SEND_TIMEOUT_MS, idempotencyKey: String(body.idempotencyKey), body },
      (chunk) => {
        pieces += 1;
        const fed = campCore(rt.core, 'coachStreamFeed', { streamId, chunk });
        if (fed.ok && fed.value.told > 0) publish(campId, fed.value.reply);
      },
    );
    if (!http.ok) {
      campCore(rt.core, 'coachStreamFinish', { streamId });
      return { http, outcome: null };
    }
    // A host without the streaming command answers the whole body at the end.
    if (pieces === 0 && http.data) campCore(rt.core, 'coachStreamFeed', { streamId, chunk: http.data });
    const finished = campCore(rt.core, 'coachStreamFinish', { streamId });
    return { http, outcome: finished.ok ? finished.value : { ok: false, status: 502, errorCode: 'AI_COACH_SSE_INVALID' } };
  }

  const lostThread = (http: ApiResult<string>, outcome: CoachStreamOutcome | null) =>
    (!http.ok && (http.status === 410 || THREAD_LOST_CODES.has(http.errorCode))) ||
    (outcome !== null && !outcome.ok && THREAD_LOST_CODES.has(outcome.errorCode));

  async function sendCoachMessage(
    campId: string,
    dayIndex: number,
    question: string,
    attachDraft: boolean,
    fields: FormField[] = [],
  ): Promise<OpResult> {
    const camp = campById(rt, campId);
    const day = camp?.days.find((d) => d.dayIndex === dayIndex) ?? camp?.days[0];
    if (!camp || !day) return { ok: false, error: NO_BACKEND_STATE };
    const asked = question.trim();
    if (!asked) return { ok: false, error: BLANK_QUESTION };

    const online = signedIn(rt);
    if (online) {
      const ready = await access.ensureCampAccess(campId);
      if (!ready.ok) return { ok: false, error: ready.error || NO_BACKEND_STATE };
      // The turn refers to the day's backend activity: make sure it is the loaded one.
      if (campRuntimeOf(rt, campId)) await days.ensureDayLoaded(campId, day.dayIndex);
    }

    const runtime = campRuntimeOf(rt, campId);
    const activityId = runtime?.day?.activity?.id ?? null;
    const turnFields = (runtime?.day?.activity?.formSchema?.fields as FormField[] | undefined) ?? fields;
    const prepared = campOp(rt.core, 'prepareCoachTurn', {
      campId,
      dayIndex: day.dayIndex,
      fields: turnFields,
      attach: attachDraft,
      lessonActivityId: activityId,
      consentedAt: new Date(rt.now()).toISOString(),
    });
    rt.commitVault();
    const context = prepared.ok ? prepared.draftContext : null;
    const redacted = prepared.ok ? prepared.redacted : '';
    const userTurn: CoachMessage = {
      id: `u-${rt.newId()}`,
      role: 'user',
      text: asked,
      attachedDraftPreview: context !== null,
      createdAt: new Date(rt.now()).toISOString(),
    };

    if (online && runtime) {
      let threadId = await threadFor(campId);
      if (!threadId) return { ok: false, error: NO_THREAD };
      if (thread(campId).length === 0) {
        const history = await loadHistory(threadId);
        if (history.ok) op('replaceCoachThread', { campId, messages: history.data });
      }
      op('appendCoachMessage', { campId, message: userTurn });
      const checked = context ? campCoreOr(rt.core, 'checkCoachDraftContext', { context }, null) : null;
      const body: Record<string, unknown> = {
        scopeId: scopeOf(campId),
        content: asked,
        idempotencyKey: rt.newId(),
        locale: localeOf(rt),
      };
      if (activityId !== null) body.lessonActivityId = activityId;
      if (checked) body.unsavedDraftContext = checked;

      running = { campId, assistantMessageId: null };
      let turn = await streamTurn(campId, threadId, body);
      if (lostThread(turn.http, turn.outcome)) {
        threadId = await createThread(campId);
        if (threadId) turn = await streamTurn(campId, threadId, { ...body, idempotencyKey: rt.newId() });
      }
      rt.setSlice('camps', { streamingCoachReply: null });
      running = null;

      const { http, outcome } = turn;
      if (http.ok && outcome?.ok) {
        if (outcome.status === 'stopped' && !outcome.text) {
          rt.set({ lastSyncedAt: new Date(rt.now()).toISOString() });
          return { ok: true };
        }
        const reply: CoachMessage = {
          id: outcome.assistantMessageId !== null ? `a-${outcome.assistantMessageId}` : `a-${rt.newId()}`,
          role: 'assistant',
          text: outcome.text,
          aiGenerated: outcome.aiGenerated ?? true,
          aiContentLabel: outcome.aiContentLabel || defaultLabel(rt),
          createdAt: new Date(rt.now()).toISOString(),
        };
        if (outcome.lessonReferences.length > 0) reply.lessonReferences = outcome.lessonReferences;
        op('appendCoachMessage', { campId, message: reply });
        const scopeId = scopeOf(campId);
        if (scopeId) {
          rt.setSlice('camps', (slice) => ({
            aiCoachQuotas: campCoreOr(rt.core, 'spendAiQuota', { quotas: slice.aiCoachQuotas, scopeId }, slice.aiCoachQuotas),
          }));
        }
        rt.set({ lastSyncedAt: new Date(rt.now()).toISOString() });
        return { ok: true };
      }
      // A failed turn leaves the thread as it was.
      op('removeCoachMessage', { campId, messageId: userTurn.id });
      const error = !http.ok
        ? http.errorMessage
        : outcome && !outcome.ok
          ? outcome.errorMessage || valueOr(errorMessageFor(rt.core, outcome.errorCode), '')
          : '';
      return { ok: false, error: error || NO_REPLY };
    }

    // Guest, or no backend state: the local scaffold asks questions instead.
    const scaffold = campCoreOr(rt.core, 'coachScaffoldReply', {
      locale: localeOf(rt),
      title: day.title,
      coreIdea: day.coreIdea,
      question: asked,
      redactedDraft: context ? redacted : '',
    }, '');
    op('appendCoachMessage', { campId, message: userTurn });
    op('appendCoachMessage', {
      campId,
      message: {
        id: `a-${rt.newId()}`,
        role: 'assistant',
        text: scaffold,
        aiGenerated: true,
        aiContentLabel: defaultLabel(rt),
        isOfflineScaffold: true,
        createdAt: new Date(rt.now()).toISOString(),
      } satisfies CoachMessage,
    });
    return { ok: true };
  }

  async function stopCoachStreaming(): Promise<OpResult> {
    const current = running;
    if (!signedIn(rt) || current?.assistantMessageId == null) return { ok: true };
    await rt.api(COACH_PATHS.stop(current.assistantMessageId), { method: 'POST', auth: 'token' });
    return { ok: true };
  }

  async function withdrawCampCoachConsents(campId: string): Promise<OpResult<{ withdrawn: number }>> {
    const threadId = threadIds()[campId];
    if (!signedIn(rt) || !threadId) {
      op('markCoachConsentsWithdrawn', { campId });
      return { ok: true, withdrawn: 0 };
    }
    const answer = await rt.api(COACH_PATHS.consents(threadId), { method: 'DELETE', auth: 'token' });
    if (!answer.ok) return { ok: false, error: answer.errorMessage || WITHDRAW_FAILED };
    const withdrawn = Number((answer.data as { withdrawn?: unknown }).withdrawn);
    const history = await loadHistory(threadId);
    if (history.ok) op('replaceCoachThread', { campId, messages: history.data });
    else op('markCoachConsentsWithdrawn', { campId });
    return { ok: true, withdrawn: Number.isFinite(withdrawn) ? withdrawn : 0 };
  }

  async function deleteCampCoachThread(campId: string): Promise<OpResult> {
    const threadId = threadIds()[campId];
    if (signedIn(rt) && threadId) {
      const answer = await rt.api(COACH_PATHS.thread(threadId), { method: 'DELETE', auth: 'token' });
      if (!answer.ok && answer.status !== 404 && answer.status !== 410) return { ok: false, error: answer.errorMessage || DELETE_FAILED };
    }
    if (running?.campId === campId) running = null;
    if (campsSlice(rt).streamingCoachReply?.campId === campId) rt.setSlice('camps', { streamingCoachReply: null });
    op('setCoachThreadId', { campId, threadId: null });
    op('replaceCoachThread', { campId, messages: [] });
    return { ok: true };
  }

  return { hydrateCampCoachHistory, sendCoachMessage, stopCoachStreaming, withdrawCampCoachConsents, deleteCampCoachThread };
}

export type CoachFlows = ReturnType<typeof coachFlows>;
