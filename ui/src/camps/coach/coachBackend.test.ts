// The AI coach's turns against the reference backend: the app root's coach
// operations over real HTTPS, the server's event stream read by the core's
// parser, the redacted draft checked by the server's hash, stop, consent
// withdrawal, deletion, and a connection dropped mid-reply.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Harness } from '../../shell/testing/studioHarness';
import { referenceBackendBinary, startReferenceBackend, type ReferenceBackend } from '../../client/testing/referenceBackend';
import { call, signedInStudio } from '../testing/backendHarness';

const CAMP = 'concise-expression-7d';
const DAY1 = `${CAMP}-d01`;
const COACH = '/api/mobile/v1/ai-coach';

const { binary, required } = referenceBackendBinary();

describe.skipIf(!binary && !required)('the AI coach against the reference backend', () => {
  let backend: ReferenceBackend;
  let h: Harness;
  let token: string;

  beforeAll(async () => {
    if (!binary) throw new Error('the reference backend is not built');
    backend = await startReferenceBackend(binary);
  });
  afterAll(() => backend?.stop());

  beforeEach(async () => {
    let userId: string;
    ({ h, token, userId } = await signedInStudio(backend, 'coach'));
    // The coach answers a cohort's enrolled learners: enrolled, and the studio told so by a sync.
    const today = new Date(Date.now() + 8 * 3_600_000).toISOString().slice(0, 10);
    const cohort = (await call(backend, 'POST', '/test-control/cohorts', { programSlug: CAMP, startDate: today })).json.cohort as {
      cohortId: number;
    };
    await call(backend, 'POST', '/test-control/grants', { userId, programSlug: CAMP, cohortId: cohort.cohortId });
    await h.rt.ops.syncCloudNow();
    expect(await h.rt.ops.ensureCampAccess(CAMP)).toEqual({ ok: true });
  });
  afterEach(async () => {
    h?.stop();
    await call(backend, 'DELETE', '/test-control/faults');
  });

  const slice = () => h.rt.state().features.camps;
  const thread = () =>
    (h.rt.vault.value('coachThreads' as never) as Record<string, Array<{ role: string; text: string; attachedDraftPreview?: boolean }>> | undefined)?.[CAMP] ?? [];
  const threadId = () => (h.rt.vault.value('coachThreadIds' as never) as Record<string, string> | undefined)?.[CAMP];
  const serverHistory = async () =>
    (await call(backend, 'GET', `${COACH}/threads/${threadId()}/messages`, undefined, token)).json.messages as Array<{
      role: string;
      content: string;
      status: string;
      materialState: string;
    }>;

  it('streams a reply with the redacted draft attached once; consent withdrawn and history deleted on the server', async () => {
    h.rt.ops.updateCampDraft(DAY1, '周三前交付，有事打 13812345678');
    const seen: string[] = [];
    const unsubscribe = h.rt.store.subscribe(() => {
      const reply = slice().streamingCoachReply;
      if (reply && reply.text && reply.text !== seen[seen.length - 1]) seen.push(reply.text);
    });
    expect(await h.rt.ops.sendCoachMessage(CAMP, 1, '我该怎么开口？', true)).toEqual({ ok: true });
    unsubscribe();

    // The reply grew on screen piece by piece and was stored whole.
    expect(seen.length).toBeGreaterThan(1);
    const [user, reply] = thread();
    expect(user).toMatchObject({ role: 'user', text: '我该怎么开口？', attachedDraftPreview: true });
    expect(reply.role).toBe('assistant');
    expect(reply.text).toBe(seen[seen.length - 1]);
    expect(slice().streamingCoachReply).toBeNull();

    const history = await serverHistory();
    expect(history.map((m) => [m.role, m.materialState])).toEqual([
      ['user', 'attached'],
      ['assistant', 'none'],
    ]);
    expect(history[1].content).toBe(reply.text);

    // The consent covered that turn only.
    expect(await h.rt.ops.sendCoachMessage(CAMP, 1, '再问一次', false)).toEqual({ ok: true });
    expect((await serverHistory())[2].materialState).toBe('none');

    expect(await h.rt.ops.withdrawCampCoachConsents(CAMP)).toEqual({ ok: true, withdrawn: 1 });
    expect((await serverHistory())[0].materialState).toBe('withdrawn');

    const deleted = threadId();
    expect(await h.rt.ops.deleteCampCoachThread(CAMP)).toEqual({ ok: true });
    expect(thread()).toEqual([]);
    expect((await call(backend, 'GET', `${COACH}/threads/${deleted}/messages`, undefined, token)).status).toBe(410);

    // The next question opens a new thread for the scope.
    expect(await h.rt.ops.sendCoachMessage(CAMP, 1, '新的开始', false)).toEqual({ ok: true });
    expect(threadId()).not.toBe(deleted);
  });

  it('stop ends the running reply; the server keeps it as stopped', async () => {
    // A long question makes a long reply, so the stop arrives while it is still being written.
    const question = '请详细说说'.repeat(12);
    const sending = h.rt.ops.sendCoachMessage(CAMP, 1, question, false);
    await vi.waitFor(() => expect(slice().streamingCoachReply?.text).toBeTruthy(), { interval: 5 });
    expect(await h.rt.ops.stopCoachStreaming()).toEqual({ ok: true });
    expect(await sending).toEqual({ ok: true });
    const history = await serverHistory();
    expect(history[history.length - 1]).toMatchObject({ role: 'assistant', status: 'stopped' });
  });

  it('a connection dropped mid-reply fails the turn with a message and keeps the thread and the draft', async () => {
    h.rt.ops.updateCampDraft(DAY1, '我的草稿');
    expect(await h.rt.ops.sendCoachMessage(CAMP, 1, '第一问', false)).toEqual({ ok: true });
    const before = thread();
    await call(backend, 'POST', '/test-control/faults', {
      route: `${COACH}/threads/${threadId()}/messages`,
      method: 'POST',
      dropAfterBytes: 200,
      times: 1,
    });
    const result = await h.rt.ops.sendCoachMessage(CAMP, 1, '第二问', false);
    expect(result.ok).toBe(false);
    expect(!result.ok && result.error.length).toBeGreaterThan(0);
    expect(thread()).toEqual(before);
    expect(slice().streamingCoachReply).toBeNull();
    expect((h.rt.vault.value('campDrafts' as never) as Record<string, string>)[DAY1]).toBe('我的草稿');
  });
});
