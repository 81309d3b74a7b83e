// The camp workbench: the outline on the left, the day's lesson, brief and
// writing stage in the middle, the AI coach drawer on the right. The learner's
// draft lives in the vault; every backend failure keeps it and says what
// happened.
import { Bot, Download, FolderOpen } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { exportHandcardMarkdown } from '../../bridge/handcardExport';
import { revealFile } from '../../bridge/shellActions';
import { campCoreOr, type FormValue } from '../../core/camps';
import { formatDateTime } from '../../core/copy';
import { slotMean, type SignalSlot } from '../../core/learner';
import { valueOr } from '../../result';
import type { CampDefinition } from '../../core/trackView';
import { TOGGLE_AI_COACH_EVENT } from '../../shell/commands/commandRegistry';
import { selectChinese, selectCopy, selectPrivacyBlur } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, Notice, Spinner } from '../../ui';
import { CoachDrawer } from '../coach/CoachDrawer';
import { LightMarkdown } from '../markdown/LightMarkdown';
import { useCampView, useMainland, useSignedIn, useSunburst, useSyllabus, useWorkbenchDay } from '../useCampViews';
import { CampOutline, type BaselineScores } from './CampOutline';
import { PracticeCard } from './PracticeCard';
import { ReviewLetter } from './ReviewLetter';
import { useCloudAutosave } from './useCloudAutosave';
import { useDraftEditor } from './useDraftEditor';
import { workbenchTexts } from './workbenchTexts';
import { CampCommunityPanel } from '../community/CampCommunityPanel';
import { WritingStage } from './WritingStage';
import { dismissedWelcome, dismissWelcome } from './welcomeLetters';
import './workbench.css';

const EXPORT_NOTICE_MS = 6000;

type Banner = { tone: 'ok' | 'error' | 'info'; text: string } | null;

function useBaselineScores(camp: CampDefinition): BaselineScores {
  return useCampView(`baseline:${camp.id}`, (core, { vault }) => {
    const track = (vault.value('v3TrackStates') as Record<string, { nodeStates?: Record<string, { judgmentScore?: number | null; confidence?: unknown }>; snapshots?: Array<{ id: string; nodes?: Record<string, { judgmentScore?: number | null }> }> }> | undefined)?.[camp.trackID];
    const node = track?.nodeStates?.[camp.primaryNodeId];
    const snapshot = track?.snapshots?.find((s) => s.id === `snap-pre-${camp.id}`);
    const baseline = snapshot?.nodes?.[camp.primaryNodeId]?.judgmentScore ?? null;
    let current = node?.judgmentScore ?? null;
    if (baseline === null && current === null && node?.confidence) {
      current = valueOr(slotMean(core, node.confidence as SignalSlot), null);
    }
    return { baseline, current };
  });
}

export function Workbench({ camp }: { camp: CampDefinition }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(workbenchTexts);
  const isMac = useStudioSelector(({ state }) => state.platformInfo.isMacos);
  const copy = useStudioSelector(selectCopy);
  const chinese = useStudioSelector(selectChinese);
  const blurred = useStudioSelector(selectPrivacyBlur);
  const mainland = useMainland();
  const signedIn = useSignedIn();
  const day = useStudioSelector(({ state }) => state.activeDayIndex);
  const runtime = useStudioSelector(({ state }) => state.features.camps.campEnrollments[camp.id]);
  const dayError = useStudioSelector(({ state }) => state.features.camps.campDayErrors[camp.id] ?? null);
  const hasAccess = signedIn && runtime !== undefined;
  const view = useWorkbenchDay(camp.id, day);
  const syllabus = useSyllabus(camp.id);
  const figure = useSunburst(camp.id);
  const scores = useBaselineScores(camp);
  const dayId = view?.dayId ?? `${camp.id}-d${String(day).padStart(2, '0')}`;
  const editor = useDraftEditor(dayId);
  const fieldsKey = useMemo(() => JSON.stringify(view?.fields ?? []), [view?.fields]);
  const form = useCampView(`form:${dayId}:${fieldsKey}`, (core) =>
    campCoreOr(core, 'campFormState', { dayId, fields: view?.fields ?? [] }, null),
  );

  const [coachOpen, setCoachOpen] = useState(false);
  const [lessonOpen, setLessonOpen] = useState(true);
  const [banner, setBanner] = useState<Banner>(null);
  const [conflict, setConflict] = useState<string | null>(null);
  const [exported, setExported] = useState<string | null>(null);
  const [busy, setBusy] = useState<'submit' | 'save' | null>(null);
  const [justSubmitted, setJustSubmitted] = useState(false);
  const [welcomeHidden, setWelcomeHidden] = useState(false);
  const markedRead = useRef(new Set<string>());
  const formatTime = useCallback((value: string | null | undefined) => (value ? valueOr(formatDateTime(rt.core, value), value) : ''), [rt.core]);

  // Another camp or day: transient texts go, and the lesson opens unless the day is under way.
  useEffect(() => {
    setBanner(null);
    setConflict(null);
    setJustSubmitted(false);
    setLessonOpen(!(view?.done ?? false) && editor.text().trim() === '');
    // eslint-disable-next-line react-hooks/exhaustive-deps -- on the day only
  }, [camp.id, day]);

  useEffect(() => {
    const toggle = () => setCoachOpen((open) => !open);
    window.addEventListener(TOGGLE_AI_COACH_EVENT, toggle);
    return () => window.removeEventListener(TOGGLE_AI_COACH_EVENT, toggle);
  }, []);

  useEffect(() => {
    setWelcomeHidden(runtime ? dismissedWelcome(String(runtime.cohortId)) : false);
  }, [runtime?.cohortId]);

  // A letter shown unread is marked read, once per letter.
  useEffect(() => {
    const letter = view?.letter;
    if (!letter || letter.readAt || letter.id === undefined) return;
    const key = String(letter.id);
    if (markedRead.current.has(key)) return;
    markedRead.current.add(key);
    void ops.markCampFeedbackAsRead(camp.id, letter.id);
  }, [ops, camp.id, view?.letter]);

  const autosaveEnabled =
    mainland && hasAccess && !!view?.dayLoaded && view.allowed && !view.locked && !view.hasSubmissionPastDraft;
  const answers = useMemo(() => JSON.stringify(form?.formDraft ?? {}), [form?.formDraft]);
  const cloud = useCloudAutosave({
    campId: camp.id,
    day,
    editor,
    answers,
    answersHaveText: form?.hasAnyText ?? false,
    enabled: autosaveEnabled,
    onConflict: setConflict,
  });

  const showSave = mainland && hasAccess && !!view?.allowed && !view?.hasSubmissionPastDraft;
  const cloudProps = useMemo(
    () => ({ status: cloud.status, showSave, retry: () => void cloud.saveNow(), save: () => latest.current.save() }),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- saveNow is stable
    [cloud.status, showSave],
  );
  const selectDay = useCallback((next: number) => ops.setActiveDayIndex(next), [ops]);
  // Handlers handed to memoised children read the latest state through this.
  const latest = useRef<{ submit(): void; blocked(): void; save(): void }>({ submit() {}, blocked() {}, save() {} });
  const onSubmit = useCallback(() => latest.current.submit(), []);
  const onBlockedSubmit = useCallback(() => latest.current.blocked(), []);
  const writingTexts = useMemo(() => ({ ...t, writeHeading: chinese ? t.writeHeading : view?.cardName ?? '' }), [t, chinese, view?.cardName]);
  const onField = useCallback((field: string, value: FormValue | null) => ops.updateCampFormField(dayId, field, value), [ops, dayId]);
  const onToggleTip = useCallback((key: string) => ops.toggleCheckCriterion(dayId, key), [ops, dayId]);

  if (!view || !syllabus) {
    return (
      <div className="wb wb--loading">
        <Spinner label={copy.campLoadingDay} />
      </div>
    );
  }

  const saveCloud = async () => {
    setBusy('save');
    await cloud.saveNow();
    setBusy(null);
  };

  const submit = async () => {
    editor.flush();
    setBusy('submit');
    setBanner(null);
    const result = await ops.shipCampDayDeliverable(camp.id, view.dayIndex);
    setBusy(null);
    if (result.ok) {
      setConflict(null);
      setJustSubmitted(true);
      setBanner({ tone: 'ok', text: mainland && hasAccess ? t.submitted : t.offlineShipped });
      return;
    }
    setBanner({ tone: 'error', text: `${result.error} ${t.draftKept}` });
    if ('conflict' in result && result.conflict) setConflict(result.error);
  };

  const blockedSubmit = () => {
    const reason = view.blockedReason;
    const text = reason === 'campLoadingDay' ? dayError ?? copy.campLoadingDay : reason ? copy[reason] : copy.campDayNotSubmittable;
    setBanner({ tone: 'info', text });
  };

  const pullServer = async () => {
    const result = await ops.refreshCampDay(camp.id, view.dayIndex, { overwriteLocalDraft: true });
    if (result.ok) {
      setConflict(null);
      setBanner({ tone: 'ok', text: t.pulled });
    } else setBanner({ tone: 'error', text: result.error });
  };

  const keepLocal = async () => {
    editor.flush();
    const loaded = await ops.refreshCampDay(camp.id, view.dayIndex, { overwriteLocalDraft: false });
    if (!loaded.ok) {
      setBanner({ tone: 'error', text: loaded.error });
      return;
    }
    const saved = await ops.saveCampDraftCloud(camp.id, view.dayIndex);
    if (saved.ok) {
      setConflict(null);
      setBanner({ tone: 'ok', text: t.keptLocal });
    } else if ('conflict' in saved && saved.conflict) setConflict(saved.error);
    else setBanner({ tone: 'error', text: saved.error });
  };

  const exportDay = async () => {
    editor.flush();
    setExported(null);
    const card = campCoreOr(rt.core, 'campDayHandcardFor', {
      campId: camp.id,
      dayIndex: view.dayIndex,
      runtime: runtime ?? {},
      mainland,
      hasAccess,
      labels: {
        graduatingArtifactLabel: copy.graduatingArtifactLabel,
        lessonCoreModelLabel: copy.lessonCoreModelLabel,
        selfCheckHeader: copy.selfCheckHeader,
      },
    }, null);
    if (!card) return;
    const written = await exportHandcardMarkdown(card.stem, card.content);
    if (!written.ok) {
      setBanner({ tone: 'error', text: written.error ? fill(t.exportFailed, { message: written.error }) : t.exportFailedGeneric });
      return;
    }
    const path = written.value;
    setExported(path);
    setTimeout(() => setExported((current) => (current === path ? null : current)), EXPORT_NOTICE_MS);
  };

  latest.current = { submit: () => void submit(), blocked: blockedSubmit, save: () => void saveCloud() };

  const openLesson = (next: number) => {
    ops.setActiveDayIndex(next);
    setLessonOpen(true);
  };

  const badge =
    view.statusBadge === 'draft'
      ? t.badgeDraft
      : view.statusBadge === 'reviewed'
        ? t.badgeReviewed
        : view.statusBadge === 'under_review'
          ? t.badgeUnderReview
          : view.statusBadge === 'changes_requested'
            ? t.badgeTweak
            : t.badgeSubmitted || copy.dayShippedBadge;
  const policyLines = [
    view.policy.dueAt ? fill(t.dueLine, { time: formatTime(view.policy.dueAt) }) : null,
    view.policy.isLate ? t.lateLine : null,
    view.policy.reviewSlaHours !== null ? fill(t.slaLine, { h: view.policy.reviewSlaHours }) : null,
  ].filter(Boolean);
  const showLoading = mainland && signedIn && hasAccess && !view.dayLoaded && !dayError;
  const lockedMessage = mainland && hasAccess && view.dayLoaded && (view.locked || !view.allowed) ? (view.blockedReason ? copy[view.blockedReason] : copy.campDayLocked) : null;
  const submittedToday = view.done && (justSubmitted || view.hasSubmissionPastDraft || !hasAccess);
  const welcome = view.welcomeLetter && !welcomeHidden ? view.welcomeLetter : null;
  const submissionId = view.submission?.id;

  return (
    <div className={coachOpen ? 'wb wb--with-coach' : 'wb'}>
      <CampOutline
        camp={camp}
        syllabus={syllabus}
        figure={figure}
        activeDay={view.dayIndex}
        greyFigure={!hasAccess && mainland && syllabus.done === 0}
        scores={scores}
        copy={copy}
        t={t}
        onSelectDay={selectDay}
      />
      <section className="wb-main" aria-labelledby="wb-day-title">
        <header className="wb-head">
          <div className="wb-head__titles">
            <p className="wb-head__eyebrow">
              <span>{fill(t.dayHeading, { n: view.dayIndex })}</span>
              {view.coreIdea && <span className="wb-head__idea">{view.coreIdea}</span>}
              <span className={`wb-badge wb-badge--${view.statusBadge}`}>{badge}</span>
              {view.unread > 0 && <span className="wb-badge wb-badge--unread">{fill(t.unreadPill, { n: view.unread })}</span>}
            </p>
            <h1 id="wb-day-title" className="wb-head__title">
              {view.lessonTitle}
            </h1>
            {policyLines.length > 0 && <p className="wb-head__policy">{policyLines.join(' · ')}</p>}
          </div>
          <div className="wb-head__actions">
            <Button size="sm" variant="quiet" icon={Download} onPress={() => void exportDay()}>
              {copy.exportHandcardBtn}
            </Button>
            <Button
              size="sm"
              variant={coachOpen ? 'secondary' : 'quiet'}
              icon={Bot}
              aria-expanded={coachOpen}
              aria-controls="camp-ai-coach"
              onPress={() => setCoachOpen((open) => !open)}
            >
              {copy.toggleCoachShortcut}
            </Button>
          </div>
          {/* In the title bar, so the export's confirmation is seen wherever the column is scrolled. */}
          {exported && (
            <div className="wb-exported" role="status">
              <span>✓ {exported}</span>
              <Button size="sm" variant="quiet" icon={FolderOpen} onPress={() => void revealFile(exported)}>
                {isMac ? t.revealInFolder : t.showInFolder}
              </Button>
            </div>
          )}
        </header>

        <div className="wb-column">
          {welcome && (
            <section className="wb-welcome" aria-labelledby="wb-welcome-title">
              <h3 id="wb-welcome-title">{welcome.title || t.welcomeLetter}</h3>
              {welcome.body && <LightMarkdown text={welcome.body} />}
              <Button
                size="sm"
                variant="quiet"
                onPress={() => {
                  if (runtime) dismissWelcome(String(runtime.cohortId));
                  setWelcomeHidden(true);
                }}
              >
                {t.dismiss}
              </Button>
            </section>
          )}
          {conflict && (
            <section className="wb-conflict" role="alert" aria-labelledby="wb-conflict-title">
              <h3 id="wb-conflict-title">{t.conflictTitle}</h3>
              <p>{conflict}</p>
              <div className="wb-conflict__actions">
                <Button size="sm" onPress={() => void pullServer()}>
                  {t.pullServer}
                </Button>
                <Button size="sm" variant="primary" onPress={() => void keepLocal()}>
                  {t.keepLocal}
                </Button>
              </div>
            </section>
          )}
          {banner && <Notice tone={banner.tone}>{banner.text}</Notice>}
          {dayError && (
            <div className="wb-day-error">
              <Notice tone="error">{dayError}</Notice>
              <Button size="sm" onPress={() => void ops.refreshCampDay(camp.id, view.dayIndex)}>
                {t.retryLoad}
              </Button>
            </div>
          )}
          {showLoading && <p className="wb-loading" role="status">{t.loadingDay}</p>}
          {lockedMessage && <Notice tone="info">{lockedMessage}</Notice>}
          {submittedToday && (
            <div className="wb-next" role="status">
              {view.isLastDay && syllabus.done >= syllabus.days ? (
                <>
                  <p>{t.allSubmitted}</p>
                  <Button variant="primary" size="sm" onPress={() => ops.startCampGraduationRetest(camp.id)}>
                    {t.retestButton}
                  </Button>
                </>
              ) : (
                <>
                  <p>{fill(t.submittedStrip, { n: view.dayIndex })}</p>
                  {!view.isLastDay && (
                    <Button size="sm" onPress={() => selectDay(view.dayIndex + 1)}>
                      {fill(t.goToDay, { n: view.dayIndex + 1 })}
                    </Button>
                  )}
                </>
              )}
            </div>
          )}

          {view.lessonText && (
            <section className="wb-lesson" aria-labelledby="wb-lesson-title">
              <header className="wb-lesson__header">
                <h3 id="wb-lesson-title">{t.lessonHeading || copy.lessonCoreModelLabel}</h3>
                <Button size="sm" variant="quiet" aria-expanded={lessonOpen} aria-controls="wb-lesson-body" onPress={() => setLessonOpen((o) => !o)}>
                  {lessonOpen ? t.hideLesson : t.readLesson}
                </Button>
              </header>
              {lessonOpen && (
                <div id="wb-lesson-body">
                  <LightMarkdown text={view.lessonText} />
                </div>
              )}
            </section>
          )}

          <section className="wb-brief" aria-labelledby="wb-brief-title">
            <h3 id="wb-brief-title">{t.briefHeading}</h3>
            <p className="wb-brief__card">{view.cardName}</p>
            {view.taskBreakdown ? (
              <dl className="wb-brief__parts">
                {view.taskBreakdown.context && (
                  <>
                    <dt>{copy.campContextLabel}</dt>
                    <dd><LightMarkdown text={view.taskBreakdown.context} /></dd>
                  </>
                )}
                {view.taskBreakdown.scenario && (
                  <dd><LightMarkdown text={view.taskBreakdown.scenario} /></dd>
                )}
                {view.taskBreakdown.targetQuote && (
                  <>
                    <dt>{copy.campTargetQuoteLabel}</dt>
                    <dd><LightMarkdown text={view.taskBreakdown.targetQuote} /></dd>
                  </>
                )}
                {view.taskBreakdown.knownFacts && (
                  <>
                    <dt>{copy.campKnownFactsLabel}</dt>
                    <dd><LightMarkdown text={view.taskBreakdown.knownFacts} /></dd>
                  </>
                )}
                {view.taskBreakdown.taskPrompt && (
                  <dd><LightMarkdown text={view.taskBreakdown.taskPrompt} /></dd>
                )}
              </dl>
            ) : (
              view.taskText && <LightMarkdown text={view.taskText} />
            )}
          </section>

          <WritingStage
            view={view}
            editor={editor}
            form={form}
            copy={copy}
            t={writingTexts}
            mainland={mainland}
            hasAccess={hasAccess}
            busy={busy}
            cloud={cloudProps}
            privacyBlurred={blurred}
            onField={onField}
            onToggleTip={onToggleTip}
            onSubmit={onSubmit}
            onBlockedSubmit={onBlockedSubmit}
          />

          <ReviewLetter letter={view.letter} recent={view.letter ? [] : view.recentFeedback} t={t} formatTime={formatTime} blurred={blurred} />
          {view.practice && submissionId !== undefined && (
            <PracticeCard
              campId={camp.id}
              day={view.dayIndex}
              submissionId={submissionId}
              practice={view.practice}
              copy={copy}
              t={t}
              formatTime={formatTime}
              blurred={blurred}
            />
          )}
          <CampCommunityPanel campId={camp.id} />
        </div>
      </section>
      {coachOpen && (
        <CoachDrawer
          campId={camp.id}
          welcomeNote={camp.welcomeNote}
          view={view}
          copy={copy}
          chinese={chinese}
          editor={editor}
          onClose={() => setCoachOpen(false)}
          onOpenLesson={openLesson}
        />
      )}
    </div>
  );
}

