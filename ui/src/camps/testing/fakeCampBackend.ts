// A small in-memory cohort backend for the camp flow tests: access,
// entitlements, the directory, a cohort's workspace, progress and days,
// submissions with revisions and conflicts, letters, follow-up practice and
// the AI coach's threads with streamed replies. Routes go onto a fake
// transport; tests change the model or replace a route to inject faults.
import type { FakeTransport, RecordedRequest } from '../../client/testing/fakeTransport';
import { json } from '../../client/testing/fakeTransport';
import { ok } from '../../result';

export interface FakeSubmission {
  id: string;
  status: string;
  revision: number;
  formData: Record<string, unknown>;
  submittedAt?: string;
}

export interface FakeCamp {
  slug: string;
  cohortId: number;
  programId: number;
  days: number;
  /** Days counted from 0 on the backend. */
  zeroBased?: boolean;
  unlockedThrough: number;
  submissions: Map<number, FakeSubmission>;
  letters: Map<number, { id: string; learnerVisibleText: string; readAt: string | null; publishedAt: string }>;
  fields?: unknown[];
}

export interface FakeCampBackend {
  camps: Map<string, FakeCamp>;
  access: unknown[];
  entitlements: unknown[];
  summary: Record<string, unknown>;
  /** Replies streamed by the coach, as raw event-stream text. */
  coachReply: string;
  threads: Map<string, { scopeId: string; messages: unknown[]; deleted: boolean }>;
  stops: string[];
  addCamp(camp: Partial<FakeCamp> & { slug: string; cohortId: number }): FakeCamp;
}

const P = '/api/mobile/v1';

export const sse = (events: Array<[string, unknown]>) =>
  events.map(([event, data]) => `event: ${event}\ndata: ${JSON.stringify(data)}\n\n`).join('');

export function fakeCampBackend(transport: FakeTransport, now: () => number): FakeCampBackend {
  const backend: FakeCampBackend = {
    camps: new Map(),
    access: [],
    entitlements: [],
    summary: { isMember: false, remainingCredits: 0, ownedProgramSlugs: [] },
    coachReply: sse([
      ['message.started', { assistantMessageId: 901 }],
      ['content.delta', { delta: '先说' }],
      ['content.delta', { delta: '结论。' }],
      ['message.completed', { status: 'completed' }],
    ]),
    threads: new Map(),
    stops: [],
    addCamp(partial) {
      const camp: FakeCamp = {
        programId: 70,
        days: 7,
        unlockedThrough: 1,
        submissions: new Map(),
        letters: new Map(),
        ...partial,
      };
      backend.camps.set(String(camp.cohortId), camp);
      return camp;
    },
  };
  const iso = () => new Date(now()).toISOString();
  // /api/mobile/v1/me/camps/{cohort}/…
  const segment = (r: RecordedRequest, n: number) => decodeURIComponent(r.path.split('?')[0].split('/')[n] ?? '');
  const byCohort = (r: RecordedRequest) => backend.camps.get(segment(r, 6));
  const dayIndexes = (camp: FakeCamp) => Array.from({ length: camp.days }, (_, i) => (camp.zeroBased ? i : i + 1));
  const screen = (camp: FakeCamp, index: number) => (camp.zeroBased ? index + 1 : index);
  const activity = (camp: FakeCamp, index: number) => {
    const submission = camp.submissions.get(index);
    return {
      id: camp.cohortId * 100 + index,
      dayIndex: index,
      title: `第 ${screen(camp, index)} 天活动`,
      unlockState: { isUnlocked: screen(camp, index) <= camp.unlockedThrough },
      ...(submission ? { submission: { ...submission } } : {}),
    };
  };
  const workspace = (camp: FakeCamp) => ({
    workspace: {
      activities: dayIndexes(camp).map((i) => activity(camp, i)),
      recentFeedback: [...camp.letters.entries()].map(([index, l]) => ({
        id: l.id,
        submissionId: camp.submissions.get(index)?.id,
        readAt: l.readAt,
        publishedAt: l.publishedAt,
        preview: l.learnerVisibleText.slice(0, 20),
      })),
      programVersion: { reviewSlaHours: 24 },
    },
  });
  const progress = (camp: FakeCamp) => {
    const submitted = [...camp.submissions.values()].filter((s) => s.status !== 'draft').length;
    const next = dayIndexes(camp).find((i) => !camp.submissions.has(i) || camp.submissions.get(i)!.status === 'draft');
    return {
      progress: {
        totalActivities: camp.days,
        submittedActivities: submitted,
        allActivitiesSubmitted: submitted === camp.days,
        ...(next !== undefined ? { nextActivity: { dayIndex: next } } : {}),
      },
    };
  };

  transport.route(`GET ${P}/commerce/catalog`, () => json(200, backend.summary));
  transport.route(`GET ${P}/me/access`, () => json(200, { access: { camps: backend.access, ai: { scopes: [] } } }));
  transport.route(`GET ${P}/me/entitlements`, () => json(200, { entitlements: backend.entitlements }));
  transport.route(`GET ${P}/camps`, () =>
    json(200, {
      camps: [...backend.camps.values()].map((c) => ({ slug: c.slug, programId: c.programId, cohorts: [{ cohortId: c.cohortId, status: 'active' }] })),
    }),
  );

  const cohortRoute = (answer: (camp: FakeCamp, r: RecordedRequest) => ReturnType<typeof json>) => (r: RecordedRequest) => {
    const camp = byCohort(r);
    return camp ? answer(camp, r) : json(403, { error: { code: 'CAMP_NOT_ENTITLED', message: 'no' } });
  };
  // Routes are keyed by exact path: register per cohort when a camp is added.
  const original = backend.addCamp;
  backend.addCamp = (partial) => {
    const camp = original(partial);
    const base = `${P}/me/camps/${camp.cohortId}`;
    transport.route(`GET ${base}/workspace`, cohortRoute((c) => json(200, workspace(c))));
    transport.route(`GET ${base}/progress`, cohortRoute((c) => json(200, progress(c))));
    for (const index of dayIndexes(camp)) {
      transport.route(`GET ${base}/days/${index}`, cohortRoute((c) => {
        const a = activity(c, index);
        const unlocked = a.unlockState.isUnlocked;
        const letter = c.letters.get(index);
        return json(200, {
          day: {
            activity: { ...a, cardName: `卡 ${screen(c, index)}`, lessonSummary: '## 今日要点\n先说结论。', cardTask: '写下你会怎么说。', formSchema: { fields: c.fields ?? [] } },
            allowed: unlocked,
            reason: unlocked ? undefined : 'ACTIVITY_LOCKED',
            unlockState: { isUnlocked: unlocked },
            ...(c.submissions.has(index) ? { submission: { ...c.submissions.get(index)!, currentRevision: c.submissions.get(index)!.revision } } : {}),
            submissionPolicy: { canSubmit: true, canReviseAfterReview: true, deadlineState: 'open' },
            ...(letter ? { feedback: letter } : {}),
          },
        });
      }));
    }
    transport.route(`POST ${base}/submissions`, (r) => {
      const body = r.json as { activityId: number; expectedRevision: number; formData: Record<string, unknown>; submitNow: boolean };
      const index = body.activityId - camp.cohortId * 100;
      const existing = camp.submissions.get(index);
      if ((existing?.revision ?? 0) !== body.expectedRevision) {
        return json(409, { error: { code: 'SUBMISSION_REVISION_CONFLICT', message: '服务端记录已有更新' } });
      }
      const next: FakeSubmission = {
        id: existing?.id ?? `s-${camp.cohortId}-${index}`,
        status: body.submitNow ? 'submitted' : 'draft',
        revision: (existing?.revision ?? 0) + 1,
        formData: body.formData,
        ...(body.submitNow ? { submittedAt: iso() } : {}),
      };
      camp.submissions.set(index, next);
      return json(200, { submissionId: next.id, status: next.status, revision: next.revision });
    });
    return camp;
  };
  // Revisions, supplements and read marks carry ids in their paths.
  const prefixRoute = (method: string, test: (path: string) => boolean, answer: (r: RecordedRequest) => ReturnType<typeof json>) => {
    const previous = transport.request;
    transport.request = (url, options) => {
      const path = url.replace(/^https?:\/\/[^/]+/, '').split('?')[0];
      if ((options.method ?? 'GET') === method && test(path)) {
        transport.requests.push({ method, url, path, headers: { ...(options.headers ?? {}) }, body: options.body, json: options.body ? JSON.parse(options.body) : undefined });
        return Promise.resolve(ok(answer(transport.requests[transport.requests.length - 1])));
      }
      return previous(url, options);
    };
  };
  prefixRoute('POST', (p) => /\/submissions\/[^/]+\/revisions$/.test(p), (r) => {
    const camp = byCohort(r)!;
    const sid = segment(r, 8);
    const entry = [...camp.submissions.entries()].find(([, s]) => s.id === sid);
    if (!entry) return json(404, { error: 'NOT_FOUND' });
    const [, s] = entry;
    s.revision += 1;
    s.formData = (r.json as { formData: Record<string, unknown> }).formData;
    return json(200, { status: s.status, revision: s.revision });
  });
  prefixRoute('PUT', (p) => /\/feedback\/[^/]+\/read$/.test(p), (r) => {
    const camp = byCohort(r)!;
    const id = segment(r, 8);
    for (const letter of camp.letters.values()) if (letter.id === id) letter.readAt = iso();
    return json(200, { readAt: iso() });
  });

  // --- the AI coach
  transport.route(`POST ${P}/ai-coach/threads`, (r) => {
    const id = `t${backend.threads.size + 1}`;
    backend.threads.set(id, { scopeId: String((r.json as { scopeId: string }).scopeId), messages: [], deleted: false });
    return json(200, { thread: { id } });
  });
  prefixRoute('GET', (p) => /\/ai-coach\/threads\/[^/]+\/messages$/.test(p), (r) => {
    const thread = backend.threads.get(segment(r, 6));
    if (!thread || thread.deleted) return json(410, { error: { code: 'AI_COACH_THREAD_DELETED' } });
    return json(200, { messages: thread.messages });
  });
  prefixRoute('DELETE', (p) => /\/ai-coach\/threads\/[^/]+\/consents$/.test(p), () => json(200, { withdrawn: 1 }));
  prefixRoute('DELETE', (p) => /\/ai-coach\/threads\/[^/]+$/.test(p), (r) => {
    const thread = backend.threads.get(segment(r, 6));
    if (thread) thread.deleted = true;
    return json(200, {});
  });
  prefixRoute('POST', (p) => /\/ai-coach\/messages\/[^/]+\/stop$/.test(p), (r) => {
    backend.stops.push(segment(r, 6));
    return json(200, {});
  });
  const previousStream = transport.stream;
  transport.stream = async (url, options, onChunk) => {
    const path = url.replace(/^https?:\/\/[^/]+/, '');
    const match = /\/ai-coach\/threads\/([^/]+)\/messages$/.exec(path);
    if (!match) return previousStream(url, options, onChunk);
    transport.requests.push({ method: 'POST', url, path, headers: { ...(options.headers ?? {}) }, body: options.body, json: options.body ? JSON.parse(options.body) : undefined });
    const thread = backend.threads.get(match[1]);
    if (!thread || thread.deleted) return ok({ status: 410, body: JSON.stringify({ error: { code: 'AI_COACH_THREAD_DELETED', message: '当前对话已失效' } }) });
    const body = backend.coachReply;
    // Delivered in small pieces, as a network would.
    for (let at = 0; at < body.length; at += 7) onChunk?.(body.slice(at, at + 7));
    thread.messages.push({ id: thread.messages.length + 1, role: 'user', content: (JSON.parse(options.body ?? '{}') as { content: string }).content });
    return ok({ status: 200, body });
  };
  return backend;
}
