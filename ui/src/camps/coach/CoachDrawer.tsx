// The camp's AI coach drawer (aside "camp-ai-coach"): the thread of the camp,
// the streamed reply growing on screen, quick prompts, the single-turn
// consent to attach the redacted draft (with its preview), stop, withdraw
// consent and delete history.
import { Eye, EyeOff, Send, Square, Trash2, Undo2, X } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import type { CoachMessage, LessonReference, WorkbenchDay } from '../../core/camps';
import { campCoreOr } from '../../core/camps';
import type { CopyTable } from '../../core/copy';
import { selectPrivacyBlur } from '../../shell/store/selectors';
import { useStudioOperations, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, Checkbox, IconButton, Notice, cx } from '../../ui';
import { LightMarkdown } from '../markdown/LightMarkdown';
import { useCampView, useSignedIn } from '../useCampViews';
import { coachTexts } from './coachTexts';
import type { DraftEditor } from '../workbench/useDraftEditor';
import './coach.css';

const EMPTY: CoachMessage[] = [];

export interface CoachDrawerProps {
  campId: string;
  welcomeNote: string;
  view: WorkbenchDay;
  copy: CopyTable;
  chinese: boolean;
  /** The draft being written: any edit clears the consent tick; a send writes it first. */
  editor: DraftEditor;
  onClose(): void;
  onOpenLesson(day: number): void;
}

function Message({ message, t, onOpenLesson }: { message: CoachMessage; t: Record<string, string>; onOpenLesson(day: number): void }) {
  const assistant = message.role === 'assistant';
  return (
    <li className={cx('coach-msg', assistant ? 'coach-msg--assistant' : 'coach-msg--user')}>
      <span className="visually-hidden">{assistant ? t.coach : t.you}: </span>
      <LightMarkdown text={message.text} />
      {!assistant && message.attachedDraftPreview && <span className="coach-msg__meta">{t.draftAttached}</span>}
      {message.materialState === 'withdrawn' && <span className="coach-msg__meta">{t.consentWithdrawnBadge}</span>}
      {assistant && (message.lessonReferences ?? []).length > 0 && (
        <div className="coach-msg__refs">
          {message.lessonReferences!.map((ref: LessonReference, i) => (
            <Button key={i} size="sm" variant="quiet" onPress={() => onOpenLesson(Math.max(1, ref.dayIndex))}>
              {`Day ${ref.dayIndex} · ${ref.title}${ref.paragraphNumber !== undefined ? ` §${ref.paragraphNumber}` : ''}`}
            </Button>
          ))}
        </div>
      )}
      {assistant && (
        <span className="coach-msg__label">
          {message.aiContentLabel}
          {message.isOfflineScaffold ? ` · ${t.offline}` : ''}
        </span>
      )}
    </li>
  );
}

export function CoachDrawer({ campId, welcomeNote, view, copy, chinese, editor, onClose, onOpenLesson }: CoachDrawerProps) {
  const t = useTexts(coachTexts);
  const ops = useStudioOperations();
  const signedIn = useSignedIn();
  const blurred = useStudioSelector(selectPrivacyBlur);
  const messages = useStudioSelector(({ vault }) => (vault.value('coachThreads') as Record<string, CoachMessage[]> | undefined)?.[campId] ?? EMPTY);
  const streaming = useStudioSelector(({ state }) => {
    const reply = state.features.camps.streamingCoachReply;
    return reply?.campId === campId ? reply : null;
  });
  const quota = useStudioSelector(({ state }) => {
    const runtime = state.features.camps.campEnrollments[campId];
    return runtime ? state.features.camps.aiCoachQuotas[`camp:${runtime.cohortId}`] ?? null : null;
  });
  const hasRuntime = useStudioSelector(({ state }) => state.features.camps.campEnrollments[campId] !== undefined);
  const preview = useCampView(`coach-preview:${campId}:${view.dayIndex}:${view.fields.length}`, (core) =>
    campCoreOr(core, 'coachDraftPreview', { campId, dayIndex: view.dayIndex, fields: view.fields }, { text: '', length: 0 }),
  );

  const [input, setInput] = useState('');
  const [consent, setConsent] = useState(false);
  const [showPreview, setShowPreview] = useState(false);
  const [pendingCapsule, setPendingCapsule] = useState<string | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [sending, setSending] = useState(false);
  const [governance, setGovernance] = useState<'withdraw' | 'delete' | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [error, setError] = useState<{ text: string; question: string; attach: boolean } | null>(null);
  const listEnd = useRef<HTMLLIElement | null>(null);
  const hasDraft = preview.length > 0;

  // Opening the drawer brings the backend thread in.
  useEffect(() => {
    if (signedIn && hasRuntime) void ops.hydrateCampCoachHistory(campId);
  }, [ops, campId, signedIn, hasRuntime]);
  // Another day: the panel's transient texts and choices start over.
  useEffect(() => {
    setNotice(null);
    setError(null);
    setConsent(false);
    setPendingCapsule(null);
    setConfirmDelete(false);
  }, [view.dayIndex]);
  // Any edit of the draft withdraws this turn's consent.
  useEffect(() => editor.onEdit(() => setConsent(false)), [editor]);
  useEffect(() => {
    if (!hasDraft) setShowPreview(false);
  }, [hasDraft]);
  useEffect(() => {
    listEnd.current?.scrollIntoView?.({ block: 'end' });
  }, [messages.length, streaming?.text]);

  const busy = sending || streaming !== null;

  const send = async (question: string, attach: boolean) => {
    if (!question.trim()) return;
    editor.flush();
    setSending(true);
    setError(null);
    setNotice(null);
    setConsent(false);
    setPendingCapsule(null);
    const result = await ops.sendCoachMessage(campId, view.dayIndex, question, attach, view.fields);
    setSending(false);
    if (result.ok) {
      setInput((current) => (current === question ? '' : current));
    } else {
      setError({ text: result.error || copy.aiCoachNoReply, question, attach });
    }
  };

  const pressCapsule = (capsule: string) => {
    if (hasDraft && !consent) setPendingCapsule(capsule);
    else void send(capsule, consent);
  };

  const withdraw = async () => {
    setGovernance('withdraw');
    setError(null);
    const result = await ops.withdrawCampCoachConsents(campId);
    setGovernance(null);
    if (result.ok) setNotice(t.withdrawn);
    else setError({ text: t.withdrawFailed, question: '', attach: false });
  };

  const remove = async () => {
    setGovernance('delete');
    setError(null);
    const result = await ops.deleteCampCoachThread(campId);
    setGovernance(null);
    setConfirmDelete(false);
    if (result.ok) setNotice(t.deleted);
    else setError({ text: t.deleteFailed, question: '', attach: false });
  };

  const onInputKey = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && (event.metaKey || event.ctrlKey)) {
      event.preventDefault();
      if (!busy) void send(input, consent);
    }
  };

  const capsuleQuestion = pendingCapsule ?? '';
  const short = chinese ? capsuleQuestion.slice(0, 22) : capsuleQuestion.slice(0, 28);
  const capsulePrompt = fill(capsuleQuestion.length > short.length && chinese ? t.capsulePromptLong : t.capsulePromptShort, { q: short });
  const privacy = blurred ? { 'data-privacy-blurred': 'true' } : {};

  return (
    <aside id="camp-ai-coach" className="coach" aria-labelledby="coach-title">
      <header className="coach__header">
        <div className="coach__heading">
          <h2 id="coach-title" className="coach__title">
            {copy.aiCoachTitle}
          </h2>
          {quota && <span className="coach__quota tabular">{fill(t.quota, { remaining: quota.remaining, limit: quota.limit })}</span>}
          <IconButton icon={X} label={t.close} onPress={onClose} />
        </div>
        <p className="coach__subtitle">{copy.aiCoachSubtitle}</p>
        <div className="coach__governance">
          <Button size="sm" variant="quiet" icon={Undo2} busy={governance === 'withdraw'} isDisabled={governance !== null || busy} onPress={() => void withdraw()}>
            {governance === 'withdraw' ? t.withdrawing : t.withdraw}
          </Button>
          <Button size="sm" variant="quiet" icon={Trash2} isDisabled={governance !== null || busy} onPress={() => setConfirmDelete(true)}>
            {t.deleteHistory}
          </Button>
        </div>
        {confirmDelete && (
          <div className="coach__confirm" role="alertdialog" aria-label={t.confirmDelete}>
            <span>{t.confirmDelete}</span>
            <Button size="sm" variant="danger" busy={governance === 'delete'} isDisabled={governance !== null} onPress={() => void remove()}>
              {t.confirm}
            </Button>
            <Button size="sm" variant="quiet" onPress={() => setConfirmDelete(false)}>
              {t.cancel}
            </Button>
          </div>
        )}
        {notice && <Notice tone="ok">{notice}</Notice>}
        {error && (
          <div className="coach__error">
            <Notice tone="error">{error.text}</Notice>
            {error.question && (
              <Button size="sm" onPress={() => void send(error.question, error.attach)} isDisabled={busy}>
                {t.retry}
              </Button>
            )}
          </div>
        )}
      </header>

      {/* Scrolls on its own: reachable by the keyboard so its arrows scroll it. */}
      <ol className="coach__messages" aria-label={t.messagesLabel} aria-live="polite" tabIndex={0} {...privacy}>
        {messages.length === 0 && !streaming && (
          <li className="coach-msg coach-msg--assistant coach-msg--welcome">
            <LightMarkdown text={welcomeNote} />
          </li>
        )}
        {messages.map((m) => (
          <Message key={m.id} message={m} t={t} onOpenLesson={onOpenLesson} />
        ))}
        {(streaming || sending) && (
          <li className="coach-msg coach-msg--assistant coach-msg--streaming" aria-busy="true">
            {streaming && streaming.text ? <LightMarkdown text={streaming.text} /> : <p className="coach__thinking">{t.thinking}</p>}
            {streaming && <span className="coach-msg__label">{streaming.aiContentLabel}</span>}
          </li>
        )}
        <li ref={listEnd} aria-hidden className="coach__end" />
      </ol>

      <footer className="coach__composer">
        {!hasDraft && (
          <div className="coach__nudge">
            <p className="coach__nudge-title">{t.nudgeTitle}</p>
            <p>{t.nudgeBody}</p>
          </div>
        )}
        <div className="coach__capsules" role="group" aria-label={t.capsulesLabel}>
          {view.capsules.map((capsule) => (
            <Button key={capsule} size="sm" variant="secondary" isDisabled={busy} onPress={() => pressCapsule(capsule)}>
              {capsule}
            </Button>
          ))}
        </div>
        {pendingCapsule !== null && (
          <div className="coach__capsule-prompt" role="group" aria-label={capsulePrompt}>
            <p>{capsulePrompt}</p>
            <Button size="sm" variant="primary" onPress={() => void send(pendingCapsule, true)}>
              {t.attachAndSend}
            </Button>
            <Button size="sm" onPress={() => void send(pendingCapsule, false)}>
              {t.askWithout}
            </Button>
            <Button size="sm" variant="quiet" onPress={() => setPendingCapsule(null)}>
              {t.cancel}
            </Button>
          </div>
        )}
        <div className="coach__consent">
          <Checkbox isSelected={consent} isDisabled={!hasDraft || busy} onChange={setConsent}>
            {hasDraft ? fill(t.consentWithDraft, { n: preview.length }) : t.consentWithoutDraft}
          </Checkbox>
          {hasDraft && (
            <Button size="sm" variant="quiet" icon={showPreview ? EyeOff : Eye} aria-expanded={showPreview} onPress={() => setShowPreview((s) => !s)}>
              {showPreview ? t.hidePreview : t.preview}
            </Button>
          )}
        </div>
        {showPreview && hasDraft && (
          // A region of its own that the keyboard can reach and scroll.
          <pre className="coach__preview" role="region" tabIndex={0} aria-label={t.previewLabel} {...privacy}>
            {preview.text}
          </pre>
        )}
        <div className="coach__input-row">
          <label className="visually-hidden" htmlFor="coach-input">
            {t.inputLabel}
          </label>
          <textarea
            id="coach-input"
            className="coach__input"
            rows={2}
            value={input}
            placeholder={hasDraft ? copy.aiInputPlaceholder : t.inputPlaceholderEmpty}
            onChange={(e) => setInput(e.target.value)}
            onKeyDown={onInputKey}
            {...privacy}
          />
          {busy && streaming ? (
            <Button variant="secondary" icon={Square} onPress={() => void ops.stopCoachStreaming()}>
              {t.stop}
            </Button>
          ) : (
            <Button variant="primary" icon={Send} busy={sending} isDisabled={!input.trim() || busy} onPress={() => void send(input, consent)}>
              {copy.aiSendBtn}
            </Button>
          )}
        </div>
      </footer>
    </aside>
  );
}
