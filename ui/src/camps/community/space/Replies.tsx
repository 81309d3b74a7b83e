// The replies under a post: each with delete (own) or report and block
// (others'), and the reply box (Enter sends).
import { Ban, Flag, Trash2 } from 'lucide-react';
import { useState } from 'react';
import type { CommunityComment, CommunityPost } from '../../../core/community';
import { Button } from '../../../ui';
import { MAX_POST_CHARS } from './Composer';
import { authorName, blurred, type Part } from './parts';
import { ReportPanel } from './ReportPanel';

interface RepliesProps extends Part {
  post: CommunityPost;
  privacyBlur: boolean;
}

export function Replies(props: RepliesProps) {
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
            {...blurred('community__reply-input', privacyBlur)}
            value={text}
            maxLength={MAX_POST_CHARS}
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

function ReplyItem({ post, comment, flow, state, t, privacyBlur }: RepliesProps & { comment: CommunityComment }) {
  const [panel, setPanel] = useState<'delete' | 'block' | 'report' | null>(null);
  const name = authorName(comment.author, t);
  return (
    <li className="community__reply">
      <span className="community__name">{name}</span>
      <span {...blurred('community__body', privacyBlur)}>{comment.body}</span>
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
