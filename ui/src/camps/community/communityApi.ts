// The community endpoints of one cohort. Answers are outside input: lists
// that are not lists read as empty.
import type { BackendId } from '../../core/camps';
import type { BlockedUser, CommunityComment, CommunityPost, CommunitySummary } from '../../core/community';
import type { StoreApi, StoreApiResult } from '../store/storeApi';

export const POSTS_PAGE = 20;
export const REPLIES_PAGE = 30;

const seg = (id: BackendId) => encodeURIComponent(String(id));

export function communityPaths(cohortId: BackendId) {
  const base = `/api/mobile/v1/me/camps/${seg(cohortId)}/community`;
  return {
    summary: base,
    posts: (cursor?: string | null, topic?: string) => {
      const query = [`limit=${POSTS_PAGE}`];
      if (cursor) query.push(`cursor=${encodeURIComponent(cursor)}`);
      if (topic && topic !== 'all') query.push(`topicTag=${encodeURIComponent(topic)}`);
      return `${base}/posts?${query.join('&')}`;
    },
    newPost: `${base}/posts`,
    post: (postId: BackendId) => `${base}/posts/${seg(postId)}`,
    like: (postId: BackendId) => `${base}/posts/${seg(postId)}/like`,
    comments: (postId: BackendId) => `${base}/posts/${seg(postId)}/comments?limit=${REPLIES_PAGE}`,
    newComment: (postId: BackendId) => `${base}/posts/${seg(postId)}/comments`,
    comment: (postId: BackendId, commentId: BackendId) => `${base}/posts/${seg(postId)}/comments/${seg(commentId)}`,
    reports: `${base}/reports`,
    blocks: `${base}/blocks?limit=100`,
    newBlock: `${base}/blocks`,
    block: (userId: BackendId) => `${base}/blocks/${seg(userId)}`,
  };
}

const list = <T,>(data: unknown, key: string): T[] => {
  const value = data && typeof data === 'object' ? (data as Record<string, unknown>)[key] : undefined;
  return Array.isArray(value) ? (value.filter((v) => v && typeof v === 'object') as T[]) : [];
};

const member = <T,>(data: unknown, key: string): T | null => {
  const value = data && typeof data === 'object' ? (data as Record<string, unknown>)[key] : undefined;
  return value && typeof value === 'object' ? (value as T) : null;
};

export function communityClient(api: StoreApi, cohortId: BackendId) {
  const paths = communityPaths(cohortId);
  const map = <T, U>(result: StoreApiResult<T>, read: (data: T) => U): StoreApiResult<U> =>
    result.ok ? { ...result, data: read(result.data) } : result;
  return {
    summary: async () => map(await api<CommunitySummary>(paths.summary), (d) => d),
    posts: async (cursor?: string | null, topic?: string) =>
      map(await api(paths.posts(cursor, topic)), (d) => ({
        items: list<CommunityPost>(d, 'items'),
        nextCursor: typeof (d as { nextCursor?: unknown })?.nextCursor === 'string' ? ((d as { nextCursor: string }).nextCursor) : null,
      })),
    createPost: async (body: object) => map(await api(paths.newPost, { method: 'POST', body }), (d) => member<CommunityPost>(d, 'post')),
    like: async (postId: BackendId, like: boolean) =>
      map(await api<{ likeCount?: number; likedByMe?: boolean }>(paths.like(postId), { method: like ? 'PUT' : 'DELETE' }), (d) => ({
        likeCount: typeof d?.likeCount === 'number' ? d.likeCount : undefined,
        likedByMe: typeof d?.likedByMe === 'boolean' ? d.likedByMe : undefined,
      })),
    comments: async (postId: BackendId) => map(await api(paths.comments(postId)), (d) => list<CommunityComment>(d, 'items')),
    createComment: async (postId: BackendId, body: object) =>
      map(await api(paths.newComment(postId), { method: 'POST', body }), (d) => member<CommunityComment>(d, 'comment')),
    deletePost: (postId: BackendId) => api(paths.post(postId), { method: 'DELETE' }),
    deleteComment: (postId: BackendId, commentId: BackendId) => api(paths.comment(postId, commentId), { method: 'DELETE' }),
    report: (body: object) => api(paths.reports, { method: 'POST', body }),
    blocks: async () => map(await api(paths.blocks), (d) => list<BlockedUser>(d, 'items')),
    block: (userId: BackendId) => api(paths.newBlock, { method: 'POST', body: { targetUserId: userId } }),
    unblock: (userId: BackendId) => api(paths.block(userId), { method: 'DELETE' }),
  };
}

export type CommunityClient = ReturnType<typeof communityClient>;
