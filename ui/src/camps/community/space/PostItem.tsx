// One post of the feed: author, role, day and topic, the text (as text), likes,
// replies, and delete (own posts) or report and block (others').
import { Ban, Flag, Heart, MessageCircle, Trash2 } from 'lucide-react';
import { useState } from 'react';
import type { CommunityPost } from '../../../core/community';
import type { StudioCore } from '../../../core/studioCore';
import { Button } from '../../../ui';
import { authorName, blurred, formatWhen, type Part } from './parts';
import { Replies } from './Replies';
import { ReportPanel } from './ReportPanel';

export interface PostItemProps extends Part {
  post: CommunityPost;
  core: StudioCore;
  timezoneOffset: number;
  zeroBased: boolean;
  privacyBlur: boolean;
}

function Avatar({ name }: { name: string }) {
  return (
    <span className="community__avatar" aria-hidden>
      {Array.from(name)[0] ?? '·'}
    </span>
  );
}

export function PostItem(props: PostItemProps) {
  const { post, flow, state, t, core, timezoneOffset, zeroBased, privacyBlur } = props;
  const [confirm, setConfirm] = useState<'delete' | 'block' | null>(null);
  const [reporting, setReporting] = useState(false);
  const id = String(post.id);
  const open = state.openReplies.includes(id);
  const role = post.author?.role ? state.labels.roles[post.author.role] : undefined;
  const badge = flow.dayBadge(post, zeroBased);
  const when = formatWhen(core, post.createdAt, timezoneOffset);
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
        {when && <time className="community__time">{when}</time>}
      </header>
      <p {...blurred('community__body', privacyBlur)}>{post.body}</p>
      <div className="community__post-actions">
        <Button
          size="sm"
          variant="quiet"
          icon={Heart}
          className={post.likedByMe ? 'community__liked' : undefined}
          isDisabled={state.liking.includes(id)}
          aria-pressed={post.likedByMe === true}
          onPress={() => void flow.toggleLike(post)}
        >
          {/* A toggle named by what it does, the count read with it. */}
          <span className="visually-hidden">{t.like} </span>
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
      {open && <Replies flow={flow} state={state} t={t} post={post} privacyBlur={privacyBlur} />}
    </li>
  );
}
