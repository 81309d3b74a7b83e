// The community space's flow against the shipped core and a scripted
// backend: loading, posting and where the post goes, the length limit,
// permissions, likes, replies, deletion, reports, blocks and unblocks.
import { beforeAll, describe, expect, it } from 'vitest';
import type { CommunityPost } from '../../core/community';
import type { StudioCore } from '../../core/studioCore';
import { loadTestCore } from '../../core/testing/loadTestCore';
import { failure, ok, scriptedStoreApi } from '../store/testing/scriptedStoreApi';
import { communityClient, communityPaths } from './communityApi';
import { CommunityFlow } from './communityFlow';

let core: StudioCore;
beforeAll(async () => {
  core = await loadTestCore();
});

const paths = communityPaths('c-1');
const summary = (permissions = { canPost: true, canComment: true, isMuted: false }) => ({
  cohort: { name: '三句话讲透 · 12 月期' },
  space: { memberCount: 3, announcementCount: 1 },
  permissions,
});
const post = (id: string, userId: string, extra: Partial<CommunityPost> = {}): CommunityPost => ({
  id,
  author: { userId, displayName: `learner ${userId}` },
  topicTag: 'reflection',
  body: `post ${id}`,
  likeCount: 0,
  likedByMe: false,
  commentCount: 0,
  ...extra,
});

async function open(options: { permissions?: Parameters<typeof summary>[0]; posts?: CommunityPost[] } = {}) {
  const backend = scriptedStoreApi();
  backend.on(paths.summary, ok(summary(options.permissions)));
  backend.on(paths.posts(null, 'all'), ok({ items: options.posts ?? [post('p1', 'u1'), post('p2', 'u2')], nextCursor: null }));
  const flow = new CommunityFlow({ core, client: communityClient(backend.api, 'c-1'), locale: 'zh-Hans', dayIndex: 2, now: () => 0 });
  await flow.load();
  return { backend, flow };
}

describe('community flow', () => {
  it('loads the summary and the first page together', async () => {
    const { flow } = await open();
    expect(flow.snapshot()).toMatchObject({
      view: { title: '三句话讲透 · 12 月期', subtitle: '3 位同学共同练习 · 1 条班级公告', canPost: true, canReply: true },
      posts: [{ id: 'p1' }, { id: 'p2' }],
      loading: false,
      error: null,
    });
  });

  it('a post under another topic than the filter leaves the list and offers that topic', async () => {
    const { backend, flow } = await open();
    backend.on(paths.posts(null, 'reflection'), ok({ items: [post('p1', 'u1')], nextCursor: null }));
    flow.setFilter('reflection');
    await flow.load();
    backend.on(paths.newPost, ok({ post: post('p9', 'me', { topicTag: 'question', isMine: true }) }));
    expect(await flow.post('  我想请教一个问题  ', 'question')).toBe(true);
    expect(backend.callsTo(paths.newPost)[0].options.body).toEqual({ body: '我想请教一个问题', dayIndex: 2, topicTag: 'question' });
    expect(flow.snapshot().posts.map((p) => p.id)).toEqual(['p1']);
    expect(flow.snapshot().topicNotice).toEqual({ text: '已发布到「提问交流」分类，当前列表正按其他分类筛选。', topic: 'question' });

    backend.on(paths.posts(null, 'question'), ok({ items: [post('p9', 'me', { topicTag: 'question' })], nextCursor: null }));
    flow.setFilter('question');
    expect(flow.snapshot().topicNotice).toBeNull();
  });

  it('refuses empty and over-long posts with a message and sends nothing', async () => {
    const { backend, flow } = await open();
    expect(await flow.post(' \n ', 'daily_work')).toBe(false);
    expect(flow.snapshot().error).toBe('请先写下要分享的内容。');
    expect(await flow.post('长'.repeat(4001), 'daily_work')).toBe(false);
    expect(flow.snapshot().error).toBe('动态最多 4000 字（当前 4001 字），请精简后再发布。');
    expect(backend.callsTo(paths.newPost)).toEqual([]);
  });

  it('a muted learner can read but neither post nor reply', async () => {
    const { backend, flow } = await open({ permissions: { canPost: true, canComment: true, isMuted: true } });
    expect(flow.snapshot().view).toMatchObject({
      canPost: false,
      canReply: false,
      banner: '当前账号在班级空间处于禁言状态，暂时只能浏览动态。',
    });
    expect(await flow.post('hello', 'daily_work')).toBe(false);
    expect(await flow.reply(flow.snapshot().posts[0], 'hi')).toBe(false);
    expect(backend.calls.filter((c) => c.options.method === 'POST')).toEqual([]);
  });

  it('one like request per post at a time; a failed like leaves the post as it was', async () => {
    const { backend, flow } = await open();
    backend.on(paths.like('p1'), ok({ likeCount: 1, likedByMe: true }), failure('NETWORK_ERROR', '网络连接失败'));
    const p1 = flow.snapshot().posts[0];
    await Promise.all([flow.toggleLike(p1), flow.toggleLike(p1)]);
    expect(backend.callsTo(paths.like('p1'))).toHaveLength(1);
    expect(backend.calls.at(-1)?.options.method).toBe('PUT');
    expect(flow.snapshot().posts[0]).toMatchObject({ likeCount: 1, likedByMe: true });

    await flow.toggleLike(flow.snapshot().posts[0]);
    expect(backend.calls.at(-1)?.options.method).toBe('DELETE');
    expect(flow.snapshot().posts[0]).toMatchObject({ likeCount: 1, likedByMe: true });
    expect(flow.snapshot().error).toBe('网络连接失败');
  });

  it('replies: open, send, delete (the count never below 0)', async () => {
    const { backend, flow } = await open();
    const p1 = flow.snapshot().posts[0];
    backend.on(paths.comments('p1'), ok({ items: [{ id: 'r1', author: { userId: 'u2' }, body: 'first' }] }));
    await flow.toggleReplies(p1);
    backend.on(paths.newComment('p1'), ok({ comment: { id: 'r2', author: { userId: 'me' }, body: '同感', isMine: true } }));
    expect(await flow.reply(p1, ' 同感 ')).toBe(true);
    expect(flow.snapshot().replies.p1.map((r) => r.id)).toEqual(['r1', 'r2']);
    expect(flow.snapshot().posts[0].commentCount).toBe(1);

    backend.on(paths.comment('p1', 'r2'), ok({}));
    backend.on(paths.comment('p1', 'r1'), ok({}));
    await flow.deleteReply(flow.snapshot().posts[0], flow.snapshot().replies.p1[1]);
    await flow.deleteReply(flow.snapshot().posts[0], flow.snapshot().replies.p1[0]);
    expect(flow.snapshot().replies.p1).toEqual([]);
    expect(flow.snapshot().posts[0].commentCount).toBe(0);
    expect(flow.snapshot().notice).toBe('已删除该条回复。');
  });

  it('blocking hides the user\'s posts and replies under every open post at once', async () => {
    const { backend, flow } = await open({ posts: [post('p1', 'u1'), post('p2', 'u2'), post('p3', 'u1')] });
    backend.on(paths.comments('p1'), ok({ items: [{ id: 'r1', author: { userId: 'u2' }, body: 'x' }, { id: 'r2', author: { userId: 'u1' }, body: 'y' }] }));
    backend.on(paths.comments('p3'), ok({ items: [{ id: 'r3', author: { userId: 'u2' }, body: 'z' }] }));
    await flow.toggleReplies(flow.snapshot().posts[0]);
    await flow.toggleReplies(flow.snapshot().posts[2]);
    backend.on(paths.newBlock, ok({}));
    await flow.block({ userId: 'u2', displayName: 'learner u2' });

    expect(backend.callsTo(paths.newBlock)[0].options.body).toEqual({ targetUserId: 'u2' });
    const s = flow.snapshot();
    expect(s.posts.map((p) => p.id)).toEqual(['p1', 'p3']);
    expect(s.replies).toEqual({ p1: [{ id: 'r2', author: { userId: 'u1' }, body: 'y' }], p3: [] });
    expect(s.notice).toBe('已屏蔽 learner u2，其动态与回复将不再展示。');

    // A later page does not bring them back.
    backend.on(paths.posts(null, 'all'), ok({ items: [post('p2', 'u2'), post('p4', 'u3')], nextCursor: null }));
    await flow.load();
    expect(flow.snapshot().posts.map((p) => p.id)).toEqual(['p4']);

    backend.on(paths.block('u2'), ok({}));
    await flow.unblock('u2');
    expect(flow.snapshot().blocked).toEqual([]);
    expect(flow.snapshot().notice).toBe('已解除对 learner u2 的屏蔽。');
    expect(flow.snapshot().posts.map((p) => p.id)).toEqual(['p2', 'p4']);
  });

  it('reports send the target and reason; a failure shows the backend message', async () => {
    const { backend, flow } = await open();
    backend.on(paths.reports, ok({}), failure('RATE_LIMITED', '操作过于频繁，请稍后再试。', 429));
    expect(await flow.report('comment', 'r1', 'harassment')).toBe(true);
    expect(backend.callsTo(paths.reports)[0].options.body).toEqual({ targetType: 'comment', targetId: 'r1', reasonCode: 'harassment' });
    expect(flow.snapshot().notice).toBe('已收到你的反馈，班级助教将尽快核查处理。');
    expect(await flow.report('post', 'p1', 'spam')).toBe(false);
    expect(flow.snapshot().error).toBe('操作过于频繁，请稍后再试。');
  });

  it('a failed page keeps the list and shows the message', async () => {
    const { backend, flow } = await open();
    backend.on(paths.posts(null, 'all'), failure('NETWORK_ERROR', '网络连接失败'));
    await flow.load();
    expect(flow.snapshot()).toMatchObject({ error: '网络连接失败', posts: [{ id: 'p1' }, { id: 'p2' }] });
  });
});
