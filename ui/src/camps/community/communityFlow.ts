// The state of one open community space and every action in it, outside
// React. The rules (permissions, drafts, where a new post goes, what a block
// hides) are the core's; this file calls the backend and keeps the results.
// At most one request per kind runs at a time (one like per post).
import type { BackendId } from '../../core/camps';
import type {
  BlockedUser,
  CommunityComment,
  CommunityLabels,
  CommunityPost,
  CommunitySpaceView,
  CommunitySummary,
  RepliesByPost,
} from '../../core/community';
import type { StudioCore } from '../../core/studioCore';
import type { CommunityClient } from './communityApi';
import { communityTexts } from './communityTexts';

export type Busy = 'post' | 'reply' | 'deletePost' | 'deleteReply' | 'report' | 'block' | 'unblock';

export interface CommunityState {
  summary: CommunitySummary | null;
  view: CommunitySpaceView;
  labels: CommunityLabels;
  filter: string;
  posts: CommunityPost[];
  cursor: string | null;
  loading: boolean;
  loadingMore: boolean;
  /** The one alert line of the last failure. */
  error: string | null;
  /** The last success ("Post deleted.", "Report received…"). */
  notice: string | null;
  /** After posting under another topic than the filter shows. */
  topicNotice: { text: string; topic: string } | null;
  replies: RepliesByPost;
  openReplies: string[];
  repliesLoading: string[];
  liking: string[];
  blocked: BlockedUser[];
  blockedOpen: boolean;
  blockedLoading: boolean;
  blockedError: string | null;
  busy: Busy[];
}

export interface CommunityPorts {
  core: StudioCore;
  client: CommunityClient;
  locale: string;
  /** The workbench's backend day, sent with new posts. */
  dayIndex: number | null;
  now(): number;
}

const key = (id: BackendId) => String(id);

export class CommunityFlow {
  private state: CommunityState;
  private readonly listeners = new Set<() => void>();
  private loadGeneration = 0;
  private closed = false;

  constructor(private readonly ports: CommunityPorts) {
    const labels = ports.core.call('communityLabels', { locale: ports.locale });
    this.state = {
      summary: null,
      view: this.viewOf(null),
      labels: labels.ok ? labels.value : { topics: [], reasons: [], roles: {} },
      filter: 'all',
      posts: [],
      cursor: null,
      loading: false,
      loadingMore: false,
      error: null,
      notice: null,
      topicNotice: null,
      replies: {},
      openReplies: [],
      repliesLoading: [],
      liking: [],
      blocked: [],
      blockedOpen: false,
      blockedLoading: false,
      blockedError: null,
      busy: [],
    };
  }

  snapshot = () => this.state;
  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
  close() {
    this.closed = true;
    this.listeners.clear();
  }

  /** Summary and the first page of the filter, in parallel. */
  async load(): Promise<void> {
    const generation = ++this.loadGeneration;
    const { client } = this.ports;
    this.patch({ loading: true });
    const [summary, posts] = await Promise.all([client.summary(), client.posts(null, this.state.filter)]);
    if (this.closed || generation !== this.loadGeneration) return;
    const change: Partial<CommunityState> = { loading: false };
    if (summary.ok) Object.assign(change, { summary: summary.data, view: this.viewOf(summary.data) });
    if (posts.ok) {
      change.posts = this.merge([], posts.data.items, false);
      change.cursor = posts.data.nextCursor;
      change.error = null;
    } else {
      change.error = posts.errorMessage;
    }
    this.patch(change);
  }

  setFilter(topic: string): void {
    if (topic === this.state.filter) return;
    this.patch({ filter: topic, topicNotice: null, posts: [], cursor: null });
    void this.load();
  }

  async loadMore(): Promise<void> {
    const { cursor, filter } = this.state;
    if (!cursor || this.state.loadingMore) return;
    const generation = this.loadGeneration;
    this.patch({ loadingMore: true });
    const page = await this.ports.client.posts(cursor, filter);
    if (this.closed || generation !== this.loadGeneration) return;
    if (!page.ok) return this.patch({ loadingMore: false, error: page.errorMessage });
    this.patch({ loadingMore: false, posts: this.merge(this.state.posts, page.data.items, true), cursor: page.data.nextCursor });
  }

  /** Sends a post; true when it was published (the editor then clears). */
  async post(text: string, topic: string): Promise<boolean> {
    if (!this.state.view.canPost || this.isBusy('post')) return false;
    const draft = this.ports.core.call('communityPostDraft', { text, topicTag: topic, dayIndex: this.ports.dayIndex, locale: this.ports.locale });
    if (!draft.ok) return this.fail(draft.error);
    if (!draft.value.ok) return this.fail(draft.value.message);
    const answer = await this.run('post', () => this.ports.client.createPost(draft.value.ok ? draft.value.body : {}));
    if (!answer) return false;
    if (!answer.ok) return this.fail(answer.errorMessage);
    const placed = this.ports.core.call('communityAfterPost', {
      posts: this.state.posts,
      post: answer.data,
      filter: this.state.filter,
      locale: this.ports.locale,
    });
    if (placed.ok) this.patch({ posts: placed.value.posts, topicNotice: placed.value.notice, error: null });
    return true;
  }

  async toggleLike(post: CommunityPost): Promise<void> {
    const id = key(post.id);
    if (this.state.liking.includes(id)) return;
    this.patch({ liking: [...this.state.liking, id] });
    const answer = await this.ports.client.like(post.id, !post.likedByMe);
    if (this.closed) return;
    const liking = this.state.liking.filter((l) => l !== id);
    if (!answer.ok) return this.patch({ liking, error: answer.errorMessage });
    this.patch({
      liking,
      posts: this.state.posts.map((p) =>
        key(p.id) === id
          ? { ...p, likeCount: answer.data.likeCount ?? p.likeCount, likedByMe: answer.data.likedByMe ?? p.likedByMe }
          : p,
      ),
    });
  }

  async toggleReplies(post: CommunityPost): Promise<void> {
    const id = key(post.id);
    if (this.state.openReplies.includes(id)) {
      return this.patch({ openReplies: this.state.openReplies.filter((o) => o !== id) });
    }
    this.patch({ openReplies: [...this.state.openReplies, id], repliesLoading: [...this.state.repliesLoading, id] });
    const answer = await this.ports.client.comments(post.id);
    if (this.closed) return;
    const repliesLoading = this.state.repliesLoading.filter((l) => l !== id);
    if (!answer.ok) return this.patch({ repliesLoading, error: answer.errorMessage });
    const blocked = new Set(this.state.blocked.map((b) => key(b.userId)));
    const items = answer.data.filter((c) => !blocked.has(key(c.author?.userId ?? '')));
    this.patch({ repliesLoading, replies: { ...this.state.replies, [id]: items } });
  }

  async reply(post: CommunityPost, text: string): Promise<boolean> {
    if (!this.state.view.canReply || this.isBusy('reply')) return false;
    const draft = this.ports.core.call('communityReplyDraft', { text, locale: this.ports.locale });
    if (!draft.ok) return this.fail(draft.error);
    if (!draft.value.ok) return this.fail(draft.value.message);
    const body = draft.value.body;
    const answer = await this.run('reply', () => this.ports.client.createComment(post.id, body));
    if (!answer) return false;
    if (!answer.ok) return this.fail(answer.errorMessage);
    const id = key(post.id);
    const comment = answer.data;
    this.patch({
      error: null,
      replies: comment ? { ...this.state.replies, [id]: [...(this.state.replies[id] ?? []), comment] } : this.state.replies,
      posts: this.state.posts.map((p) => (key(p.id) === id ? { ...p, commentCount: (p.commentCount ?? 0) + 1 } : p)),
    });
    return true;
  }

  async deletePost(post: CommunityPost): Promise<void> {
    const answer = await this.run('deletePost', () => this.ports.client.deletePost(post.id));
    if (!answer) return;
    if (!answer.ok) return void this.fail(answer.errorMessage);
    this.patch({ posts: this.state.posts.filter((p) => key(p.id) !== key(post.id)), notice: this.texts().postDeleted, error: null });
  }

  async deleteReply(post: CommunityPost, comment: CommunityComment): Promise<void> {
    const answer = await this.run('deleteReply', () => this.ports.client.deleteComment(post.id, comment.id));
    if (!answer) return;
    if (!answer.ok) return void this.fail(answer.errorMessage);
    const id = key(post.id);
    this.patch({
      replies: { ...this.state.replies, [id]: (this.state.replies[id] ?? []).filter((c) => key(c.id) !== key(comment.id)) },
      posts: this.state.posts.map((p) => (key(p.id) === id ? { ...p, commentCount: Math.max(0, (p.commentCount ?? 0) - 1) } : p)),
      notice: this.texts().replyDeleted,
      error: null,
    });
  }

  /** True when the report was received (the panel then closes). */
  async report(targetType: 'post' | 'comment', targetId: BackendId, reasonCode: string): Promise<boolean> {
    const body = this.ports.core.call('communityReportBody', { targetType, targetId, reasonCode });
    if (!body.ok) return this.fail(body.error);
    if (!body.value.ok) return this.fail(body.value.message);
    const payload = body.value.body;
    const answer = await this.run('report', () => this.ports.client.report(payload));
    if (!answer) return false;
    if (!answer.ok) return this.fail(answer.errorMessage);
    this.patch({ notice: this.texts().reported, error: null });
    return true;
  }

  async block(user: { userId: BackendId; displayName?: string }): Promise<void> {
    const answer = await this.run('block', () => this.ports.client.block(user.userId));
    if (!answer) return;
    if (!answer.ok) return void this.fail(answer.errorMessage);
    const result = this.ports.core.call('communityBlock', {
      posts: this.state.posts,
      replies: this.state.replies,
      blocked: this.state.blocked,
      user: { userId: user.userId, displayName: user.displayName },
      now: this.ports.now(),
      locale: this.ports.locale,
    });
    if (result.ok) {
      const { posts, replies, blocked, notice } = result.value;
      this.patch({ posts, replies, blocked, notice, error: null });
    }
  }

  async toggleBlocked(): Promise<void> {
    const open = !this.state.blockedOpen;
    this.patch({ blockedOpen: open });
    if (open) await this.refreshBlocked();
  }

  async refreshBlocked(): Promise<void> {
    this.patch({ blockedLoading: true, blockedError: null });
    const answer = await this.ports.client.blocks();
    if (this.closed) return;
    if (!answer.ok) return this.patch({ blockedLoading: false, blockedError: answer.errorMessage });
    this.patch({ blockedLoading: false, blocked: answer.data });
  }

  async unblock(userId: BackendId): Promise<void> {
    const answer = await this.run('unblock', () => this.ports.client.unblock(userId));
    if (!answer) return;
    if (!answer.ok) return void this.fail(answer.errorMessage);
    const result = this.ports.core.call('communityUnblock', { blocked: this.state.blocked, userId, locale: this.ports.locale });
    if (result.ok) this.patch({ blocked: result.value.blocked, notice: result.value.notice, error: null });
    await this.load();
  }

  dayBadge(post: CommunityPost, zeroBased: boolean): string | null {
    const badge = this.ports.core.call('communityDayBadge', { dayIndex: post.dayIndex ?? null, zeroBased, locale: this.ports.locale });
    return badge.ok ? badge.value : null;
  }

  // --- helpers
  private texts() {
    return communityTexts(this.ports.locale);
  }

  private viewOf(summary: CommunitySummary | null): CommunitySpaceView {
    const view = this.ports.core.call('communitySpaceView', { summary, locale: this.ports.locale });
    return view.ok
      ? view.value
      : { title: '', subtitle: '', announcement: null, canPost: false, canReply: false, banner: null };
  }

  private merge(current: CommunityPost[], page: CommunityPost[], append: boolean): CommunityPost[] {
    const merged = this.ports.core.call('communityMergePosts', { current, page, append, blocked: this.state.blocked });
    return merged.ok ? merged.value : append ? [...current, ...page] : page;
  }

  private isBusy(kind: Busy) {
    return this.state.busy.includes(kind);
  }

  /** Runs one request of a kind unless one is running; null when it did not run or the space closed. */
  private async run<T>(kind: Busy, request: () => Promise<T>): Promise<T | null> {
    if (this.isBusy(kind) || this.closed) return null;
    this.patch({ busy: [...this.state.busy, kind], notice: null });
    const answer = await request();
    if (this.closed) return null;
    this.patch({ busy: this.state.busy.filter((b) => b !== kind) });
    return answer;
  }

  private fail(message: string): false {
    this.patch({ error: message, notice: null });
    return false;
  }

  private patch(change: Partial<CommunityState>): void {
    if (this.closed) return;
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }
}
