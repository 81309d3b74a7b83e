// The coach's follow-up practice of a submitted day: the invitation with
// accept and decline, the learner's response while practising, then the
// response and the coach's reply.
import { memo, useEffect, useState } from 'react';
import type { BackendId, PracticeView } from '../../core/camps';
import type { CopyTable } from '../../core/copy';
import { useStudioOperations } from '../../shell/store/StudioProvider';
import { Button, Notice } from '../../ui';
import { LightMarkdown } from '../markdown/LightMarkdown';

type Action = 'accept' | 'decline' | 'save_draft' | 'submit';

function PracticeCardView({
  campId,
  day,
  submissionId,
  practice,
  copy,
  t,
  formatTime,
  blurred,
}: {
  campId: string;
  day: number;
  submissionId: BackendId;
  practice: PracticeView;
  copy: CopyTable;
  t: Record<string, string>;
  formatTime(value: string | null | undefined): string;
  blurred: boolean;
}) {
  const ops = useStudioOperations();
  const [text, setText] = useState(practice.response);
  const [busy, setBusy] = useState<Action | null>(null);
  const [notice, setNotice] = useState<{ tone: 'ok' | 'error'; text: string } | null>(null);
  useEffect(() => setText(practice.response), [practice.id, practice.response]);

  const badge = {
    replied: t.practiceReplied,
    submitted: t.practiceSubmitted,
    declined: t.practiceDeclined,
    in_progress: t.practiceInProgress,
    invited: t.practiceInvited,
  }[practice.state];
  const success: Record<Action, string> = {
    accept: copy.supplementAcceptSuccess,
    decline: copy.supplementDeclineSuccess,
    save_draft: copy.supplementDraftSaved,
    submit: copy.supplementSubmitSuccess,
  };

  const run = async (action: Action) => {
    setBusy(action);
    setNotice(null);
    const request =
      action === 'accept' || action === 'decline'
        ? { action, expectedRevision: practice.expectedRevision ?? undefined }
        : { action, formData: { response: text.trim() } };
    const result = await ops.respondCampSupplementPractice(campId, day, submissionId, request);
    setBusy(null);
    setNotice(result.ok ? { tone: 'ok', text: success[action] } : { tone: 'error', text: result.error || copy.supplementActionFailed });
  };

  const writing = practice.state === 'in_progress';
  const privacy = blurred ? { 'data-privacy-blurred': 'true' } : {};
  return (
    <section className="wb-practice" aria-labelledby="wb-practice-title">
      <header className="wb-practice__header">
        <h3 id="wb-practice-title">{t.practiceTitle}</h3>
        <span className="wb-badge">{badge}</span>
      </header>
      {practice.reason && (
        <p className="wb-practice__reason">
          {t.practiceWhy}
          {practice.reason}
        </p>
      )}
      {practice.prompt && <LightMarkdown text={practice.prompt} />}
      {practice.state === 'invited' && (
        <div className="wb-practice__actions">
          <Button variant="primary" size="sm" busy={busy === 'accept'} isDisabled={busy !== null} onPress={() => void run('accept')}>
            {busy === 'accept' ? copy.supplementAcceptPending : copy.supplementAcceptBtn}
          </Button>
          <Button variant="quiet" size="sm" busy={busy === 'decline'} isDisabled={busy !== null} onPress={() => void run('decline')}>
            {copy.supplementDeclineBtn}
          </Button>
        </div>
      )}
      {writing && (
        <>
          <label className="visually-hidden" htmlFor="wb-practice-text">
            {t.practiceTitle}
          </label>
          <textarea
            id="wb-practice-text"
            className="wb-field__textarea"
            rows={5}
            value={text}
            placeholder={t.practicePlaceholder}
            onChange={(e) => setText(e.target.value)}
            {...privacy}
          />
          <div className="wb-practice__actions">
            <Button size="sm" busy={busy === 'save_draft'} isDisabled={!text.trim() || busy !== null} onPress={() => void run('save_draft')}>
              {copy.supplementSaveDraftBtn}
            </Button>
            <Button variant="primary" size="sm" busy={busy === 'submit'} isDisabled={!text.trim() || busy !== null} onPress={() => void run('submit')}>
              {busy === 'submit' ? copy.supplementSubmitPending : copy.supplementSubmitBtn}
            </Button>
          </div>
        </>
      )}
      {(practice.state === 'submitted' || practice.state === 'replied') && (
        <div className="wb-practice__answer" {...privacy}>
          <h4>{t.practiceResponse}</h4>
          <p className="wb-practice__text">{practice.response}</p>
          {practice.coachReply && (
            <>
              <h4>
                {t.practiceReply}
                {practice.repliedAt && <time className="wb-letter__time"> {formatTime(practice.repliedAt)}</time>}
              </h4>
              <LightMarkdown text={practice.coachReply} />
            </>
          )}
        </div>
      )}
      {notice && <Notice tone={notice.tone}>{notice.text}</Notice>}
    </section>
  );
}

export const PracticeCard = memo(PracticeCardView);
