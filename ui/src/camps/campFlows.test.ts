// The camp flows of the app root with the real core, the real feature
// modules and a fake cohort backend: access and cohorts, unlocking with its
// retries, drafts, cloud saves with conflicts, submissions and revisions, and
// the AI coach's streamed turns. A draft survives every failure.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { json } from '../client/testing/fakeTransport';
import { failure, ok } from '../result';
import { createHarness, settled, type Harness } from '../shell/testing/studioHarness';
import { fakeCampBackend, sse, type FakeCampBackend } from './testing/fakeCampBackend';

const CAMP = 'concise-expression-7d';
const DAY1 = `${CAMP}-d01`;
const signedInSession = {
  id: 'u1',
  email: 'u1@example.com',
  displayName: 'U1',
  avatarPreset: 'pine',
  accessToken: 'access-1',
  refreshToken: 'refresh-1',
  accessTokenExpiresAt: '2030-01-01T00:00:00Z',
};

let h: Harness;
let backend: FakeCampBackend;

async function start(session: object | null = signedInSession) {
  h = await createHarness({ session });
  backend = fakeCampBackend(h.transport, () => h.clock.now);
  h.start();
  await settled(h);
  await vi.waitFor(() => expect(h.rt.state().cloudSyncStatus).not.toBe('syncing'));
}

/** The start-up sync saw an empty backend; what a test sets up after it is news. */
const forgetAccess = () => h.rt.setSlice('camps', { lastAccessFetchAt: 0, accessBySlug: {}, entitlementsBySlug: {}, directory: null });

const vault = <T>(key: string) => h.rt.vault.value(key as never) as T;
const slice = () => h.rt.state().features.camps;

afterEach(() => {
  vi.useRealTimers();
  h?.stop();
});

describe('camp access', () => {
  beforeEach(() => start());

  it('loads the access cohort: a runtime, the camp enrolled, backend days done (numbered from 0)', async () => {
    const camp = backend.addCamp({ slug: CAMP, cohortId: 11, zeroBased: true, unlockedThrough: 3 });
    camp.submissions.set(0, { id: 's0', status: 'reviewed', revision: 1, formData: { reflection: '旧作业' } });
    backend.access = [{ programSlug: CAMP, cohortId: 11, programId: 70, paidAccess: true, contentAvailable: true, phase: 'active' }];
    forgetAccess();
    expect(await h.rt.ops.ensureCampAccess(CAMP)).toEqual({ ok: true });
    expect(slice().campEnrollments[CAMP].cohortId).toBe(11);
    expect(vault<string[]>('enrolledCampIds')).toContain(CAMP);
    expect(vault<string[]>('completedDayIds')).toContain(DAY1);
    // Resume on the first day the backend still expects: backend day 1 is screen day 2.
    expect(h.rt.ops.openBootcampWorkbench(CAMP)).toEqual({ ok: true });
    expect(h.rt.state().activeDayIndex).toBe(2);
  });

  it('concurrent callers share one request wave', async () => {
    backend.addCamp({ slug: CAMP, cohortId: 11 });
    backend.access = [{ programSlug: CAMP, cohortId: 11 }];
    forgetAccess();
    const before = h.transport.to('/api/mobile/v1/me/access').length;
    await Promise.all([h.rt.ops.ensureCampAccess(CAMP), h.rt.ops.ensureCampAccess(CAMP), h.rt.ops.ensureCampAccess(CAMP)]);
    expect(h.transport.to('/api/mobile/v1/me/camps/11/workspace')).toHaveLength(1);
    expect(h.transport.to('/api/mobile/v1/me/access').length - before).toBeLessThanOrEqual(1);
  });

  it('refetches access older than 30 s only for a camp nothing is known about', async () => {
    backend.addCamp({ slug: CAMP, cohortId: 11 });
    h.rt.setSlice('camps', { lastAccessFetchAt: h.clock.now - 29_000 });
    const count = () => h.transport.to('/api/mobile/v1/me/access').length;
    const before = count();
    await h.rt.ops.ensureCampAccess('graceful-refusal-7d');
    expect(count()).toBe(before);
    h.clock.now += 2_000;
    await h.rt.ops.ensureCampAccess('graceful-refusal-7d');
    expect(count()).toBe(before + 1);
  });

  it('an effective entitlement without a cohort asks for one; choosing it opens the workbench on day 1', async () => {
    backend.entitlements = [{ id: 'e1', programSlug: CAMP, programId: 70, effective: true, canSelectCohort: true }];
    forgetAccess();
    const result = await h.rt.ops.ensureCampAccess(CAMP);
    expect(result).toMatchObject({ ok: false, needsCohortSelection: true, entitlementId: 'e1' });
    backend.addCamp({ slug: CAMP, cohortId: 21 });
    h.transport.route('GET /api/mobile/v1/me/entitlements/e1/cohorts', json(200, { cohorts: [{ cohortId: 21, name: '三月营', admissionStatus: 'open', remainingSeats: 3 }] }));
    h.transport.route('POST /api/mobile/v1/me/entitlements/e1/select-cohort', () => {
      backend.entitlements = [{ id: 'e1', programSlug: CAMP, programId: 70, effective: true, selectedCohort: { id: 21 } }];
      return json(200, {});
    });
    const cohorts = await h.rt.ops.fetchSelectableCohortsForCamp('e1');
    expect(cohorts.ok && cohorts.cohorts.map((c) => c.cohortId)).toEqual([21]);
    expect(await h.rt.ops.confirmCampCohortSelection(CAMP, 'e1', 21)).toEqual({ ok: true });
    expect(h.rt.state()).toMatchObject({ activeTab: 'camps', activeCampId: CAMP, activeDayIndex: 1 });
    expect(slice().campEnrollments[CAMP].day?.activity?.dayIndex).toBe(1);
  });

  it('falls back to the directory, trying its active cohort first', async () => {
    backend.addCamp({ slug: CAMP, cohortId: 31 });
    h.transport.route('GET /api/mobile/v1/camps', json(200, {
      camps: [{ slug: CAMP, programId: 70, cohorts: [{ cohortId: 30, status: 'upcoming' }, { cohortId: 31, status: 'active' }] }],
    }));
    forgetAccess();
    h.transport.route('GET /api/mobile/v1/me/access', json(500, {}));
    h.transport.route('GET /api/mobile/v1/me/entitlements', json(500, {}));
    expect(await h.rt.ops.ensureCampAccess(CAMP)).toEqual({ ok: true });
    const tried = h.transport.requests.filter((r) => r.path.endsWith('/workspace')).map((r) => r.path);
    expect(tried).toEqual(['/api/mobile/v1/me/camps/31/workspace']);
  });

  it('unlocking waits for a late entitlement: attempts after 900 ms and 1800 ms', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    let calls = 0;
    h.transport.route('GET /api/mobile/v1/me/access', () => {
      calls += 1;
      return json(200, { access: { camps: calls >= 3 ? [{ programSlug: CAMP, cohortId: 41 }] : [], ai: { scopes: [] } } });
    });
    backend.addCamp({ slug: CAMP, cohortId: 41 });
    h.transport.route('GET /api/mobile/v1/camps', json(200, { camps: [] }));
    const unlocking = h.rt.ops.unlockCampDirect(CAMP, false);
    await vi.advanceTimersByTimeAsync(899);
    expect(slice().campEnrollments[CAMP]).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1 + 1800);
    expect(await unlocking).toEqual({ ok: true });
    expect(h.rt.state().activeCampId).toBe(CAMP);
  });

  it('after three failed attempts nothing is unlocked and the last error is answered', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    h.transport.route('GET /api/mobile/v1/camps', json(200, { camps: [] }));
    const unlocking = h.rt.ops.unlockCampDirect(CAMP, false);
    await vi.advanceTimersByTimeAsync(3000);
    const result = await unlocking;
    expect(result.ok).toBe(false);
    expect(vault<string[]>('enrolledCampIds')).not.toContain(CAMP);
  });

  it('a credit already spent on the camp (ALREADY_OWNED_PROGRAM) goes straight on to the access checks', async () => {
    backend.addCamp({ slug: CAMP, cohortId: 51 });
    backend.access = [{ programSlug: CAMP, cohortId: 51 }];
    forgetAccess();
    h.transport.route('POST /api/mobile/v1/me/membership/redeem-camp', json(409, { error: { code: 'ALREADY_OWNED_PROGRAM', message: '已拥有' } }));
    expect(await h.rt.ops.unlockCampDirect(CAMP, true)).toEqual({ ok: true });
    const redeem = h.transport.to('/api/mobile/v1/me/membership/redeem-camp')[0];
    expect(redeem.headers['Idempotency-Key']).toBe((redeem.json as { idempotencyKey: string }).idempotencyKey);
  });
});

describe('a camp day', () => {
  beforeEach(async () => {
    await start();
    backend.addCamp({ slug: CAMP, cohortId: 11, unlockedThrough: 2 });
    backend.access = [{ programSlug: CAMP, cohortId: 11 }];
    forgetAccess();
    expect(await h.rt.ops.ensureCampAccess(CAMP)).toEqual({ ok: true });
    await h.rt.ops.refreshCampDay(CAMP, 1);
  });

  it('a day load overtaken by a newer one answers with the newer outcome, not an access error', async () => {
    const [first, second] = await Promise.all([h.rt.ops.refreshCampDay(CAMP, 1), h.rt.ops.refreshCampDay(CAMP, 2)]);
    expect(first).toEqual(second);
    expect(first.ok).toBe(true);
    expect(slice().campEnrollments[CAMP].day?.activity?.dayIndex).toBe(2);
  });

  it('submits day 1: the form data, the refreshed camp, the deliverable and the finished day', async () => {
    h.rt.ops.updateCampDraft(DAY1, '  先说结论：周三前交付。  ');
    const shipped = await h.rt.ops.shipCampDayDeliverable(CAMP, 1);
    expect(shipped).toMatchObject({ ok: true, revision: 1 });
    const post = h.transport.to('/api/mobile/v1/me/camps/11/submissions')[0].json as Record<string, unknown>;
    expect(post).toMatchObject({ activityId: 1101, expectedRevision: 0, submitNow: true, isPrivate: true, formData: { reflection: '先说结论：周三前交付。' } });
    expect(vault<string[]>('completedDayIds')).toContain(DAY1);
    expect(vault<Array<{ id: string; content: string }>>('artifacts')[0]).toMatchObject({ id: `camp-${DAY1}`, content: '先说结论：周三前交付。' });
    expect(slice().campEnrollments[CAMP].progress.submittedActivities).toBe(1);
  });

  it('submitting a submitted day again posts a revision, not a new submission', async () => {
    h.rt.ops.updateCampDraft(DAY1, '第一版');
    await h.rt.ops.shipCampDayDeliverable(CAMP, 1);
    h.rt.ops.updateCampDraft(DAY1, '第二版');
    expect(await h.rt.ops.shipCampDayDeliverable(CAMP, 1)).toMatchObject({ ok: true, revision: 2 });
    expect(h.transport.to('/api/mobile/v1/me/camps/11/submissions')).toHaveLength(1);
    expect(h.transport.requests.filter((r) => r.path.endsWith('/revisions'))).toHaveLength(1);
  });

  it('a locked day is not submitted and says why', async () => {
    await h.rt.ops.refreshCampDay(CAMP, 3);
    h.rt.ops.updateCampDraft(`${CAMP}-d03`, '提前写');
    expect(await h.rt.ops.shipCampDayDeliverable(CAMP, 3)).toMatchObject({ ok: false, error: '这一天的课程尚未解锁。' });
    expect(vault<Record<string, string>>('campDrafts')[`${CAMP}-d03`]).toBe('提前写');
  });

  it('a cloud draft conflict is reported as such and keeps the local text; keeping local saves over the newer revision', async () => {
    h.rt.ops.updateCampDraft(DAY1, '本机写的版本');
    // Another device saved meanwhile.
    backend.camps.get('11')!.submissions.set(1, { id: 's1', status: 'draft', revision: 3, formData: { reflection: '另一台设备' } });
    const saved = await h.rt.ops.saveCampDraftCloud(CAMP, 1);
    expect(saved).toMatchObject({ ok: false, conflict: true, status: 409 });
    expect(vault<Record<string, string>>('campDrafts')[DAY1]).toBe('本机写的版本');
    expect(await h.rt.ops.refreshCampDay(CAMP, 1, { overwriteLocalDraft: false })).toMatchObject({ ok: true, revision: 3 });
    expect(vault<Record<string, string>>('campDrafts')[DAY1]).toBe('本机写的版本');
    expect(await h.rt.ops.saveCampDraftCloud(CAMP, 1)).toMatchObject({ ok: true, revision: 4 });
    expect(backend.camps.get('11')!.submissions.get(1)!.formData).toEqual({ reflection: '本机写的版本' });
  });

  it('pulling the server version replaces the local draft', async () => {
    h.rt.ops.updateCampDraft(DAY1, '本机');
    backend.camps.get('11')!.submissions.set(1, { id: 's1', status: 'draft', revision: 2, formData: { reflection: '云端' } });
    await h.rt.ops.refreshCampDay(CAMP, 1, { overwriteLocalDraft: true });
    expect(vault<Record<string, string>>('campDrafts')[DAY1]).toBe('云端');
  });

  it.each([
    ['a server error', json(500, { error: { code: 'INTERNAL', message: '服务器开小差了' } }), '服务器开小差了'],
    ['a deadline passed', json(422, { error: { code: 'SUBMISSION_DEADLINE_PASSED' } }), '本次提交已超过服务端截止时间，草稿已保留，但无法作为已完成提交。'],
  ])('%s keeps the draft and answers the backend’s words', async (_name, answer, message) => {
    h.rt.ops.updateCampDraft(DAY1, '要保住的草稿');
    h.transport.route('POST /api/mobile/v1/me/camps/11/submissions', answer);
    expect(await h.rt.ops.shipCampDayDeliverable(CAMP, 1)).toMatchObject({ ok: false, error: message });
    expect(vault<Record<string, string>>('campDrafts')[DAY1]).toBe('要保住的草稿');
    expect(vault<string[]>('completedDayIds')).not.toContain(DAY1);
  });

  it('a day that fails to load keeps its error until a retry loads it', async () => {
    h.transport.route('GET /api/mobile/v1/me/camps/11/days/2', json(503, { error: { code: 'BUSY', message: '课程暂时加载不了' } }));
    expect(await h.rt.ops.refreshCampDay(CAMP, 2)).toMatchObject({ ok: false });
    expect(slice().campDayErrors[CAMP]).toBe('课程暂时加载不了');
    backend.addCamp({ slug: CAMP, cohortId: 11, unlockedThrough: 2 });
    expect(await h.rt.ops.refreshCampDay(CAMP, 2)).toMatchObject({ ok: true });
    expect(slice().campDayErrors[CAMP]).toBeUndefined();
  });

  it('marking a letter read is optimistic: the mark stays when the call fails', async () => {
    const camp = backend.camps.get('11')!;
    camp.submissions.set(1, { id: 's1', status: 'reviewed', revision: 1, formData: { reflection: 'x' } });
    camp.letters.set(1, { id: 'f1', learnerVisibleText: '写得好', readAt: null, publishedAt: '2026-03-02T00:00:00Z' });
    await h.rt.ops.refreshCampEnrollment(CAMP, 1);
    h.transport.route('PUT /api/mobile/v1/me/camps/11/feedback/f1/read', json(500, {}));
    expect(await h.rt.ops.markCampFeedbackAsRead(CAMP, 'f1')).toEqual({ ok: true });
    expect(slice().campEnrollments[CAMP].day?.feedback?.readAt).toBeTruthy();
  });
});

describe('the AI coach', () => {
  beforeEach(async () => {
    await start();
    backend.addCamp({ slug: CAMP, cohortId: 11 });
    backend.access = [{ programSlug: CAMP, cohortId: 11 }];
    forgetAccess();
    h.rt.setSlice('camps', { aiCoachQuotas: { 'camp:11': { scopeId: 'camp:11', unit: 'message', period: 'month', limit: 30, remaining: 5, resetsAt: null } } });
  });

  const thread = () => vault<Record<string, Array<{ role: string; text: string; attachedDraftPreview?: boolean }>>>('coachThreads')[CAMP] ?? [];

  it('streams a reply that grows on screen, stores the turn and spends one message', async () => {
    const seen: string[] = [];
    const unsubscribe = h.rt.store.subscribe(() => {
      const reply = h.rt.state().features.camps.streamingCoachReply;
      if (reply && reply.text !== seen[seen.length - 1]) seen.push(reply.text);
    });
    expect(await h.rt.ops.sendCoachMessage(CAMP, 1, '我该怎么开口？', false)).toEqual({ ok: true });
    unsubscribe();
    expect(seen).toEqual(['', '先说', '先说结论。']);
    expect(slice().streamingCoachReply).toBeNull();
    expect(thread().map((m) => [m.role, m.text])).toEqual([
      ['user', '我该怎么开口？'],
      ['assistant', '先说结论。'],
    ]);
    expect(slice().aiCoachQuotas['camp:11'].remaining).toBe(4);
    expect(vault<Record<string, string>>('coachThreadIds')[CAMP]).toBe('t1');
  });

  it('attaches only the redacted draft, once, with a hash the backend can check', async () => {
    h.rt.ops.updateCampDraft(DAY1, '有事打 13812345678 或写信 li@example.com');
    await h.rt.ops.sendCoachMessage(CAMP, 1, '帮我看看', true);
    const body = h.transport.requests.filter((r) => r.path.endsWith('/messages') && r.method === 'POST')[0].json as Record<string, unknown>;
    const context = body.unsavedDraftContext as { text: string; contentHash: string; explicitSingleTurnConsent: boolean };
    expect(context.text).toBe('有事打 [REDACTED_PHONE] 或写信 [REDACTED_EMAIL]');
    expect(context.explicitSingleTurnConsent).toBe(true);
    expect(context.contentHash).toMatch(/^[0-9a-f]{64}$/);
    expect(thread()[0].attachedDraftPreview).toBe(true);
    await h.rt.ops.sendCoachMessage(CAMP, 1, '再问一次', false);
    const second = h.transport.requests.filter((r) => r.path.endsWith('/messages') && r.method === 'POST')[1].json as Record<string, unknown>;
    expect(second.unsavedDraftContext).toBeUndefined();
  });

  it('a deleted thread (410) is replaced by a new one and the turn succeeds', async () => {
    await h.rt.ops.sendCoachMessage(CAMP, 1, '第一问', false);
    backend.threads.get('t1')!.deleted = true;
    expect(await h.rt.ops.sendCoachMessage(CAMP, 1, '第二问', false)).toEqual({ ok: true });
    expect(vault<Record<string, string>>('coachThreadIds')[CAMP]).toBe('t2');
  });

  it.each([
    ['a dropped connection', () => { throw new Error('Failed to read response stream: connection reset'); }],
    ['a quota failure in the stream', () => sse([['message.failed', { code: 'AI_COACH_QUOTA_EXCEEDED' }]])],
    ['a body that is not an event stream', () => '<html>bad gateway</html>'],
  ])('%s fails the turn, leaves the thread as it was and keeps the draft', async (_name, reply) => {
    h.rt.ops.updateCampDraft(DAY1, '我的草稿');
    const stream = h.transport.stream;
    h.transport.stream = async (url, options, onChunk) => {
      if (!url.includes('/ai-coach/threads/')) return stream(url, options, onChunk);
      let body: string;
      try {
        body = reply();
      } catch (error) {
        return failure((error as Error).message);
      }
      onChunk?.(body);
      return ok({ status: 200, body });
    };
    const result = await h.rt.ops.sendCoachMessage(CAMP, 1, '会失败的问题', false);
    expect(result.ok).toBe(false);
    expect(!result.ok && result.error.length).toBeGreaterThan(0);
    expect(thread()).toEqual([]);
    expect(slice().streamingCoachReply).toBeNull();
    expect(vault<Record<string, string>>('campDrafts')[DAY1]).toBe('我的草稿');
  });

  it('stop asks the backend to end the running reply', async () => {
    backend.coachReply = sse([['message.started', { assistantMessageId: 77 }], ['content.delta', { delta: '一' }], ['message.completed', { status: 'stopped' }]]);
    const stream = h.transport.stream;
    let release: () => void = () => {};
    h.transport.stream = async (url, options, onChunk) => {
      if (!url.includes('/ai-coach/threads/')) return stream(url, options, onChunk);
      onChunk?.(sse([['message.started', { assistantMessageId: 77 }]]));
      await new Promise<void>((resolve) => (release = resolve));
      return stream(url, options, onChunk);
    };
    const sending = h.rt.ops.sendCoachMessage(CAMP, 1, '长问题', false);
    await vi.waitFor(() => expect(h.rt.state().features.camps.streamingCoachReply?.assistantMessageId).toBe(77));
    await h.rt.ops.stopCoachStreaming();
    expect(backend.stops).toEqual(['77']);
    release();
    expect((await sending).ok).toBe(true);
  });

  it('withdrawing consent and deleting the thread', async () => {
    await h.rt.ops.sendCoachMessage(CAMP, 1, '问', false);
    expect(await h.rt.ops.withdrawCampCoachConsents(CAMP)).toMatchObject({ ok: true, withdrawn: 1 });
    expect(await h.rt.ops.deleteCampCoachThread(CAMP)).toEqual({ ok: true });
    expect(thread()).toEqual([]);
    expect(vault<Record<string, string>>('coachThreadIds')[CAMP]).toBeUndefined();
  });
});

describe('without an account', () => {
  it('a guest gets the local scaffold reply, with the draft counted only when attached', async () => {
    await start(null);
    h.rt.ops.enterGuestPreviewStudio();
    h.rt.ops.updateCampDraft(DAY1, '周三前交付');
    expect(await h.rt.ops.sendCoachMessage(CAMP, 1, '我该先说什么？', true)).toEqual({ ok: true });
    const [user, reply] = vault<Record<string, Array<{ text: string; isOfflineScaffold?: boolean }>>>('coachThreads')[CAMP];
    expect(user.text).toBe('我该先说什么？');
    expect(reply.isOfflineScaffold).toBe(true);
    expect(reply.text).toContain('我已阅读你附上的 5 字作业内容');
    expect(h.transport.requests.filter((r) => r.path.includes('/ai-coach/'))).toHaveLength(0);
  });
});

