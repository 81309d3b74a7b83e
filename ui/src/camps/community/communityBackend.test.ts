// The community space against the reference backend over HTTPS, between two
// learners of one cohort, each with the space's own flow and the shipped
// core: a post seen by the other, a like and a reply counted on both sides,
// a report of the other's reply (and of one's own post refused with the
// server's words), and a block that hides the other's posts until undone.
// Both go by the name the studio shows them as their own.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { StudioCore } from '../../core/studioCore';
import { loadTestCore } from '../../core/testing/loadTestCore';
import { referenceBackendBinary, startReferenceBackend, type ReferenceBackend } from '../../client/testing/referenceBackend';
import { storeApiOf } from '../store/testing/storeBackend';
import { communityClient } from './communityApi';
import { CommunityFlow } from './communityFlow';

const CAMP = 'concise-expression-7d';
const { binary, required } = referenceBackendBinary();
let core: StudioCore;
let backend: ReferenceBackend | null = null;

beforeAll(async () => {
  if (!binary) return;
  core = await loadTestCore();
  backend = await startReferenceBackend(binary);
}, 30_000);
afterAll(() => backend?.stop());

/** The China calendar date `days` from now. */
function chinaDate(days: number): string {
  return new Date(Date.now() + 8 * 3_600_000 + days * 86_400_000).toISOString().slice(0, 10);
}

async function cohortOfTwo() {
  const control = storeApiOf(backend!);
  const made = await control<{ cohort: { cohortId: string } }>('/test-control/cohorts', {
    method: 'POST',
    body: { programSlug: CAMP, startDate: chinaDate(-1) },
  });
  if (!made.ok) throw new Error(made.errorMessage);
  const cohortId = made.data.cohort.cohortId;
  const learners = [];
  for (const nickname of ['ada', 'bo']) {
    const name = `${nickname}.${process.pid}`;
    const account = await backend!.registerAccount(`${name}@example.com`);
    const granted = await control('/test-control/grants', { method: 'POST', body: { userId: account.userId, programSlug: CAMP, cohortId } });
    if (!granted.ok) throw new Error(granted.errorMessage);
    const flow = new CommunityFlow({
      core,
      client: communityClient(storeApiOf(backend!, account.token), cohortId),
      locale: 'zh-Hans',
      dayIndex: 1,
      now: () => Date.now(),
    });
    await flow.load();
    learners.push({ ...account, name, flow });
  }
  return { cohortId, ada: learners[0], bo: learners[1] };
}

describe.skipIf(!binary && !required)('the community space against the reference backend', () => {
  it('two learners post, like, reply, report and block each other', async () => {
    const { ada, bo } = await cohortOfTwo();
    try {
      expect(ada.flow.snapshot().view).toMatchObject({ canPost: true, canReply: true });
      expect(await ada.flow.post('  今天试了先说结论，对方立刻就懂了。 ', 'daily_work')).toBe(true);
      // Registered by e-mail without a name, she goes by the e-mail's part before "@", as the studio names her.
      expect(ada.flow.snapshot().posts[0]).toMatchObject({
        body: '今天试了先说结论，对方立刻就懂了。',
        isMine: true,
        author: { userId: ada.userId, displayName: ada.name },
      });

      // Bo sees it, likes it and replies.
      await bo.flow.load();
      const seen = bo.flow.snapshot().posts.find((p) => p.body?.startsWith('今天试了'));
      expect(seen).toMatchObject({ isMine: false, likeCount: 0 });
      await bo.flow.toggleLike(seen!);
      expect(bo.flow.snapshot().posts.find((p) => p.id === seen!.id)).toMatchObject({ likeCount: 1, likedByMe: true });
      expect(await bo.flow.reply(seen!, '学到了，我明天也试试')).toBe(true);

      // Ada reads both, reports the reply, and cannot report her own post.
      await ada.flow.load();
      const mine = ada.flow.snapshot().posts.find((p) => p.id === seen!.id)!;
      expect(mine).toMatchObject({ likeCount: 1, likedByMe: false, commentCount: 1 });
      await ada.flow.toggleReplies(mine);
      const reply = ada.flow.snapshot().replies[String(mine.id)]?.[0];
      expect(reply).toMatchObject({ body: '学到了，我明天也试试', isMine: false, author: { displayName: bo.name } });
      expect(await ada.flow.report('comment', reply!.id, 'spam')).toBe(true);
      expect(ada.flow.snapshot().notice).toBeTruthy();
      expect(await ada.flow.report('post', mine.id, 'spam')).toBe(false);
      expect(ada.flow.snapshot().error).toBeTruthy();

      // Ada blocks Bo: his new post stays out of her feed until she unblocks him.
      expect(await bo.flow.post('我的第一天作业心得', 'reflection')).toBe(true);
      await ada.flow.block(reply!.author!);
      expect(ada.flow.snapshot().notice).toContain(bo.name);
      await ada.flow.load();
      expect(ada.flow.snapshot().posts.map((p) => p.body)).not.toContain('我的第一天作业心得');
      await ada.flow.refreshBlocked();
      expect(ada.flow.snapshot().blocked).toEqual([expect.objectContaining({ userId: bo.userId, displayName: bo.name })]);
      await bo.flow.load();
      expect(bo.flow.snapshot().posts.map((p) => p.body)).toContain('我的第一天作业心得');

      await ada.flow.unblock(bo.userId);
      expect(ada.flow.snapshot().blocked).toEqual([]);
      expect(ada.flow.snapshot().posts.map((p) => p.body)).toContain('我的第一天作业心得');
    } finally {
      ada.flow.close();
      bo.flow.close();
    }
  }, 30_000);
});
