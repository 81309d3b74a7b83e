// The community space of a cohort (the workbench's "Community" tab): header,
// latest announcement, composer, topic filter, feed with likes, replies,
// deletion, reports and blocks, and the blocked list. Everything the learner
// and others wrote is shown as text, never as markup.
import { useEffect, useMemo, useState, useSyncExternalStore, type KeyboardEvent } from 'react';
import { Ban, Flag, Heart, MessageCircle, RefreshCw, Send, Trash2, Users } from 'lucide-react';
import type { BackendId } from '../../core/camps';
import type { CommunityComment, CommunityPost } from '../../core/community';
import type { StudioCore } from '../../core/studioCore';
import { Button, Notice, Spinner } from '../../ui';
import type { StoreApi } from '../store/storeApi';
import { communityClient } from './communityApi';
import { CommunityFlow, type CommunityState } from './communityFlow';
import { communityTexts, type CommunityTexts } from './communityTexts';
import './community.css';

export interface CommunitySpaceProps {
  core: StudioCore;
  api: StoreApi;
  cohortId: BackendId;
  /** The backend day open in the workbench (sent with new posts). */
  dayIndex: number | null;
  zeroBased: boolean;
  locale: string;
  privacyBlur: boolean;
  timezoneOffset: number;
  now(): number;
}

export function CommunitySpace(props: CommunitySpaceProps) {
  const { core, api, cohortId, dayIndex, locale, now } = props;
  const flow = useMemo(
    () => new CommunityFlow({ core, client: communityClient(api, cohortId), locale, dayIndex, now }),
    // One space per cohort and day; the API and clock ports are stable enough.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [core, cohortId, dayIndex, locale],
  );
  useEffect(() => {
    void flow.load();
    return () => flow.close();
  }, [flow]);
  const state = useSyncExternalStore(flow.subscribe, flow.snapshot, flow.snapshot);
  const t = communityTexts(locale);
  const blur = props.privacyBlur ? { 'data-privacy-blurred': 'true', className: 'privacy-blurred' } : {};

  return (
    <section className="community" aria-label={state.view.title}>
      <header className="community__header">
        <div>
          <h2 className="community__title">{state.view.title}</h2>
          <p className="community__subtitle">{state.view.subtitle}</p>
        </div>
        <div className="community__tools">
          <Button size="sm" variant="quiet" icon={Users} onPress={() => void flow.toggleBlocked()} aria-expanded={state.blockedOpen}>
            {t.blockedToggle}
          </Button>
          <Button size="sm" variant="quiet" icon={RefreshCw} busy={state.loading} onPress={() => void flow.load()}>
            {t.refresh}
          </Button>
        </div>
      </header>

      {state.view.announcement && (
        <aside className="community__announcement" {...blur}>
          <strong>{state.view.announcement.title}</strong>
          <span>{state.view.announcement.preview}</span>
        </aside>
      )}
      {state.view.banner && <Notice>{state.view.banner}</Notice>}
      {state.blockedOpen && <BlockedList flow={flow} state={state} t={t} core={core} offset={props.timezoneOffset} />}
      {state.view.canPost && <Composer flow={flow} state={state} t={t} privacyBlur={props.privacyBlur} />}
      {state.error && <Notice tone="error">{state.error}</Notice>}
      {state.notice && <Notice tone="ok">{state.notice}</Notice>}
      {state.topicNotice && (
        <div className="community__topic-notice" role="status">
          <span>{state.topicNotice.text}</span>
          <Button size="sm" variant="quiet" onPress={() => state.topicNotice && flow.setFilter(state.topicNotice.topic)}>
            {t.viewTopic}
          </Button>
        </div>
      )}

      <div className="community__chips" role="radiogroup" aria-label={t.topicFilter}>
        {state.labels.topics.map((topic) => (
          <button
            key={topic.id}
            type="button"
            role="radio"
            aria-checked={state.filter === topic.id}
            className="community__chip"
            onClick={() => flow.setFilter(topic.id)}
          >
            {topic.label}
          </button>
        ))}
      </div>

      {state.loading && state.posts.length === 0 ? (
        <p className="community__quiet">
          <Spinner size={14} /> {t.feedLoading}
        </p>
      ) : state.posts.length === 0 && !state.error ? (
        <p className="community__quiet">{t.feedEmpty}</p>
      ) : (
        <ol className="community__feed">
          {state.posts.map((post) => (
            <PostItem key={String(post.id)} post={post} flow={flow} state={state} t={t} {...props} />
          ))}
        </ol>
      )}
      {state.cursor && (
        <Button variant="secondary" busy={state.loadingMore} onPress={() => void flow.loadMore()}>
          {state.loadingMore ? t.loading : t.loadMore}
        </Button>
      )}
    </section>
  );
}

interface Part {
  flow: CommunityFlow;
  state: CommunityState;
  t: CommunityTexts;
}

/** ⌘/Ctrl+Enter, except while an input method is still composing. */
const isSubmitChord = (e: KeyboardEvent) => e.key === 'Enter' && (e.metaKey || e.ctrlKey) && !e.nativeEvent.isComposing;

function Composer({ flow, state, t, privacyBlur }: Part & { privacyBlur: boolean }) {
  const [text, setText] = useState('');
  const [topic, setTopic] = useState('daily_work');
  const busy = state.busy.includes('post');
  const send = async () => {
    if (await flow.post(text, topic)) setText('');
  };
  return (
    <form
      className="community__composer"
      onSubmit={(e) => {
        e.preventDefault();
        void send();
      }}
    >
      <label className="community__composer-title" htmlFor="community-composer">
        {t.composerTitle}
      </label>
      <div className="community__chips" role="radiogroup" aria-label={t.composerTopic}>
        {state.labels.topics
          .filter((x) => x.id !== 'all')
          .map((x) => (
            <button key={x.id} type="button" role="radio" aria-checked={topic === x.id} className="community__chip" onClick={() => setTopic(x.id)}>
              {x.label}
            </button>
          ))}
      </div>
      <textarea
        id="community-composer"
        className={privacyBlur ? 'community__editor privacy-blurred' : 'community__editor'}
        data-privacy-blurred={privacyBlur ? 'true' : undefined}
        rows={4}
        maxLength={4000}
        value={text}
        placeholder={t.composerPlaceholder}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (isSubmitChord(e)) {
            e.preventDefault();
            void send();
          }
        }}
      />
      <div className="community__composer-actions">
        <span className="community__count">{text.length} / 4000</span>
        <Button type="submit" variant="primary" icon={Send} busy={busy} isDisabled={busy || text.trim() === ''}>
          {t.post}
        </Button>
      </div>
    </form>
  );
}

function authorName(author: CommunityPost['author'] | undefined, t: CommunityTexts) {
  const name = author?.displayName?.trim();
  return name || t.userFallback(String(author?.userId ?? ''));
}

function Avatar({ name }: { name: string }) {
  return (
    <span className="community__avatar" aria-hidden>
      {Array.from(name)[0] ?? '·'}
    </span>
  );
}

function PostItem(props: Part & CommunitySpaceProps & { post: CommunityPost }) {
  const { post, flow, state, t, core, timezoneOffset, zeroBased, privacyBlur } = props;
  const [confirm, setConfirm] = useState<'delete' | 'block' | null>(null);
  const [reporting, setReporting] = useState(false);
  const id = String(post.id);
  const open = state.openReplies.includes(id);
  const role = post.author?.role ? state.labels.roles[post.author.role] : undefined;
  const badge = flow.dayBadge(post, zeroBased);
  const when = post.createdAt ? core.call('formatDateTime', { value: post.createdAt, timezoneOffset }) : null;
  const topic = state.labels.topics.find((x) => x.id === post.topicTag)?.label;
  const name = authorName(post.author, t);
  return (
    <li className="community__post">
      <header className="community__post-head">
        <Avatar name={name} />
        <span className="community__name">{name}</span>
        {role && <span className="community__role">{role}</span>}
        {badge && <span className="community__day">{badge}</span>}
        {topic && <span className="community__topic">{topic}</span>}
        {when?.ok && <time className="community__time">{when.value}</time>}
      </header>
      <p className={privacyBlur ? 'community__body privacy-blurred' : 'community__body'} data-privacy-blurred={privacyBlur ? 'true' : undefined}>
        {post.body}
      </p>
      <div className="community__post-actions">
        <Button
          size="sm"
          variant="quiet"
          icon={Heart}
          className={post.likedByMe ? 'community__liked' : undefined}
          isDisabled={state.liking.includes(id)}
          aria-label={`${post.likedByMe ? t.unlike : t.like} (${post.likeCount ?? 0})`}
          onPress={() => void flow.toggleLike(post)}
        >
          {String(post.likeCount ?? 0)}
        </Button>
        <Button size="sm" variant="quiet" icon={MessageCircle} aria-expanded={open} onPress={() => void flow.toggleReplies(post)}>
          {t.replies(post.commentCount ?? 0)}
        </Button>
        {post.isMine ? (
          <Button size="sm" variant="quiet" icon={Trash2} onPress={() => setConfirm('delete')}>
            {t.delete}
          </Button>
        ) : (
          <>
            <Button size="sm" variant="quiet" icon={Flag} onPress={() => setReporting(true)}>
              {t.report}
            </Button>
            <Button size="sm" variant="quiet" icon={Ban} onPress={() => setConfirm('block')}>
              {t.block}
            </Button>
          </>
        )}
      </div>
      {confirm && (
        <div className="community__confirm" role="group">
          <span>{confirm === 'delete' ? t.deleteConfirm : t.blockConfirm}</span>
          <Button
            size="sm"
            variant="danger"
            isDisabled={state.busy.includes(confirm === 'delete' ? 'deletePost' : 'block')}
            onPress={async () => {
              if (confirm === 'delete') await flow.deletePost(post);
              else await flow.block(post.author);
              setConfirm(null);
            }}
          >
            {t.confirm}
          </Button>
          <Button size="sm" variant="quiet" onPress={() => setConfirm(null)}>
            {t.cancel}
          </Button>
        </div>
      )}
      {reporting && (
        <ReportPanel flow={flow} state={state} t={t} withTitle onDone={() => setReporting(false)} target={{ type: 'post', id: post.id }} />
      )}
      {open && <Replies {...props} />}
    </li>
  );
}

function ReportPanel({
  flow,
  state,
  t,
  target,
  withTitle,
  onDone,
}: Part & { target: { type: 'post' | 'comment'; id: BackendId }; withTitle: boolean; onDone(): void }) {
  const [reason, setReason] = useState(state.labels.reasons[0]?.code ?? 'spam');
  const busy = state.busy.includes('report');
  return (
    <div className="community__report">
      {withTitle && <p className="community__quiet">{t.reportReason}</p>}
      <div className="community__chips" role="radiogroup" aria-label={t.reportReason}>
        {state.labels.reasons.map((r) => (
          <button key={r.code} type="button" role="radio" aria-checked={reason === r.code} className="community__chip" onClick={() => setReason(r.code)}>
            {r.label}
          </button>
        ))}
      </div>
      <div className="community__confirm">
        <Button size="sm" variant="quiet" onPress={onDone}>
          {t.cancel}
        </Button>
        <Button
          size="sm"
          variant="primary"
          busy={busy}
          isDisabled={busy}
          onPress={async () => {
            if (await flow.report(target.type, target.id, reason)) onDone();
          }}
        >
          {busy ? t.submitting : withTitle ? t.submitReport : t.submitReply}
        </Button>
      </div>
    </div>
  );
}

function Replies(props: Part & CommunitySpaceProps & { post: CommunityPost }) {
  const { post, flow, state, t, privacyBlur } = props;
  const [text, setText] = useState('');
  const id = String(post.id);
  const items = state.replies[id] ?? [];
  const send = async () => {
    if (await flow.reply(post, text)) setText('');
  };
  return (
    <div className="community__replies">
      {state.repliesLoading.includes(id) ? (
        <p className="community__quiet">{t.repliesLoading}</p>
      ) : (
        <ul>
          {items.map((comment) => (
            <ReplyItem key={String(comment.id)} {...props} comment={comment} />
          ))}
        </ul>
      )}
      {state.view.canReply && (
        <div className="community__reply-box">
          <input
            aria-label={t.reply}
            className={privacyBlur ? 'community__reply-input privacy-blurred' : 'community__reply-input'}
            value={text}
            maxLength={4000}
            placeholder={t.replyPlaceholder}
            onChange={(e) => setText(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
                e.preventDefault();
                void send();
              }
            }}
          />
          <Button size="sm" variant="secondary" isDisabled={state.busy.includes('reply') || text.trim() === ''} onPress={() => void send()}>
            {t.reply}
          </Button>
        </div>
      )}
    </div>
  );
}

function ReplyItem(props: Part & CommunitySpaceProps & { post: CommunityPost; comment: CommunityComment }) {
  const { post, comment, flow, state, t, privacyBlur } = props;
  const [panel, setPanel] = useState<'delete' | 'block' | 'report' | null>(null);
  const name = authorName(comment.author, t);
  return (
    <li className="community__reply">
      <span className="community__name">{name}</span>
      <span className={privacyBlur ? 'community__body privacy-blurred' : 'community__body'} data-privacy-blurred={privacyBlur ? 'true' : undefined}>
        {comment.body}
      </span>
      <span className="community__reply-actions">
        {comment.isMine ? (
          <Button size="sm" variant="quiet" onPress={() => setPanel('delete')} aria-label={t.delete}>
            <Trash2 aria-hidden size={14} />
          </Button>
        ) : (
          <>
            <Button size="sm" variant="quiet" onPress={() => setPanel('report')} aria-label={t.report}>
              <Flag aria-hidden size={14} />
            </Button>
            <Button size="sm" variant="quiet" onPress={() => setPanel('block')} aria-label={t.block}>
              <Ban aria-hidden size={14} />
            </Button>
          </>
        )}
      </span>
      {panel === 'report' && (
        <ReportPanel flow={flow} state={state} t={t} withTitle={false} onDone={() => setPanel(null)} target={{ type: 'comment', id: comment.id }} />
      )}
      {(panel === 'delete' || panel === 'block') && (
        <div className="community__confirm">
          <Button
            size="sm"
            variant="danger"
            onPress={async () => {
              if (panel === 'delete') await flow.deleteReply(post, comment);
              else await flow.block(comment.author);
              setPanel(null);
            }}
          >
            {panel === 'delete' ? t.deleteReplyConfirm : t.blockReplyConfirm}
          </Button>
          <Button size="sm" variant="quiet" onPress={() => setPanel(null)}>
            {t.cancel}
          </Button>
        </div>
      )}
    </li>
  );
}

function BlockedList({ flow, state, t, core, offset }: Part & { core: StudioCore; offset: number }) {
  return (
    <div className="community__blocked">
      <header className="community__post-head">
        <strong>{t.blockedTitle}</strong>
        <Button size="sm" variant="quiet" icon={RefreshCw} onPress={() => void flow.refreshBlocked()}>
          {t.blockedRefresh}
        </Button>
      </header>
      {state.blockedLoading ? (
        <p className="community__quiet">{t.blockedLoading}</p>
      ) : state.blockedError ? (
        <Notice tone="error">{state.blockedError}</Notice>
      ) : state.blocked.length === 0 ? (
        <p className="community__quiet">{t.blockedEmpty}</p>
      ) : (
        <ul>
          {state.blocked.map((b) => {
            const when = b.createdAt ? core.call('formatDateTime', { value: b.createdAt, timezoneOffset: offset }) : null;
            return (
              <li key={String(b.userId)} className="community__reply">
                <span className="community__name">{b.displayName?.trim() || t.userFallback(String(b.userId))}</span>
                {when?.ok && <time className="community__time">{when.value}</time>}
                <Button size="sm" variant="quiet" isDisabled={state.busy.includes('unblock')} onPress={() => void flow.unblock(b.userId)}>
                  {t.unblock}
                </Button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
