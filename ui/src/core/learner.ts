// The learner model, its evidence ledger and the learner vault document,
// answered by the core; every call answers a Result. Pure helpers take
// records and return records; the studio functions act on the one vault
// document the core holds in memory (every change bumps `version`; the root
// re-selects when it moves).
import type { CoreArgs, StudioCore } from './studioCore';
import type { EditionProfile, Locale } from './editionProfile';
import type { OperationAnswer } from './functions/studio';
import type { QuizQuestion } from './trackView';
import { failure, mapResult, ok, type Result } from '../result';

// --- records ------------------------------------------------------------------

export interface SignalSlot {
  s: number;
  w: number;
  updatedAt: number;
}

export type SlotKind = 'exposure' | 'confidence' | 'desire' | 'belief' | 'style';
export type FeedbackStatus = 'normal' | 'cooldown_soft' | 'suppressed_hard';
export type QuizScene = 'diagnostic' | 'recalibration' | 'camp_retest';
export type ReviewSource = 'quiz' | 'micro_task' | 'open_expression' | 'camp_artifact';

export interface FsrsState {
  d: number;
  s: number;
  lastReviewAt: number | null;
  anchorReviewAt: number | null;
}

export interface NegativeFeedbackState {
  status: FeedbackStatus | string;
  showLessCount: number;
  lastTriggeredAt: number;
}

export interface Surprise {
  w: number;
  delta: number;
  e: number;
}

export interface NodeState {
  nodeId: string;
  exposure: SignalSlot;
  confidence: SignalSlot;
  desire: SignalSlot;
  belief: SignalSlot;
  style: SignalSlot;
  activeBeliefTag: string | null;
  beliefTagStats: Record<string, SignalSlot>;
  mu: number;
  phi: number;
  sigma: number;
  quizCount: number;
  judgmentScore: number | null;
  baselineJudgmentScore: number | null;
  performanceScore: number | null;
  actionEvidenceCount: number;
  realityWinsCount: number;
  trapTagCounts: Record<string, number>;
  omissionTagCounts: Record<string, number>;
  recentSurprises: Surprise[];
  fsrs: FsrsState;
  negativeFeedback: NegativeFeedbackState;
  manualMuted: boolean;
  manualUnmuted?: boolean;
  lastRecalibratedAt: number | null;
  lastInterventionAt: number | null;
  campWantedVoted: boolean;
}

export interface CardContribution {
  operationId: string;
  cardId: string;
  nodeId: string;
  signalType: SlotKind | string;
  styleDimensionId: string | null;
  canonicalValue: number;
  appliedNodeWeight: number;
  appliedStyleWeight: number;
  appliedBeliefWeight: number;
  appliedAtMs: number;
  beliefObs: { tag: string; value: number } | null;
  wasZeroWeight: boolean;
}

export interface UndoEntry {
  operationId: string;
  cardId: string;
  nodeId: string;
  styleDimensionId: string | null;
  prevNodeState?: NodeState;
  prevStyleSlot?: SignalSlot;
  prevLastBinarySide: 'left' | 'right' | null;
  prevSameSideRunLength: number;
  prevFastSameSideRunLength: number;
  prevLastDuelSlot: 'top' | 'bottom' | null;
  prevDuelSameSlotRunLength: number;
  wasZeroWeight?: boolean;
  createdAtMs: number;
}

export interface SnapshotNode {
  confidence: number | null;
  judgmentScore: number | null;
  performanceScore: number | null;
}

export interface TrackSnapshot {
  id: string;
  trackId: string;
  label: string;
  kind: 'pre_camp' | 'post_camp';
  campId?: string;
  createdAt: string;
  nodes: Record<string, SnapshotNode>;
}

interface EventBase {
  operationId: string;
  trackId: string;
  nodeId: string;
  createdAt: string;
}

/** How an explore answer was given: the inputs of its signal weight. */
export interface ExploreAnswerTiming {
  duelPresentedSlot?: 'top' | 'bottom';
  activeDwellMs?: number;
  afkCount?: number;
  postAfkMs?: number;
  wallDwellMs?: number;
  idleTailExceeded15s?: boolean;
}

export type EvidenceEvent =
  | (EventBase &
      ExploreAnswerTiming & {
        eventKind: 'explore_card';
        cardId: string;
        modality: string;
        rawInputU: number;
        sameSideRunLength?: number;
      })
  | (EventBase & {
      eventKind: 'quiz_batch';
      sessionId: string;
      quizScene: QuizScene;
      quizAnswers: QuizAnswer[];
      graduationFeelSliderU?: number;
    })
  | (EventBase & {
      eventKind: 'negative_feedback';
      feedbackAction: FeedbackAction;
      cardId: string;
      targetItemId: string;
    })
  | (EventBase & {
      eventKind: 'user_override';
      overrideSlot: SlotKind | 'unmute';
      overrideValue?: number;
      styleDimensionId: string | null;
    })
  | (EventBase & { eventKind: 'undo_card'; cardId: string })
  | (EventBase & { eventKind: 'want_camp_vote' | 'camp_graduation' | 'open_expression' });

export type FeedbackAction = 'UNCLEAR_CARD' | 'DISLIKE_ITEM' | 'SHOW_LESS_TOPIC';

export interface QuizAnswer {
  questionId: string;
  selectedOptionIds: string[];
}

export interface TrackState {
  trackId: string;
  nodeStates: Record<string, NodeState>;
  styleStates: Record<string, SignalSlot>;
  activeCardContributions: Record<string, CardContribution>;
  seenCardIds: string[];
  blockedCardIds: string[];
  dislikedProgramUntil: Record<string, number>;
  answeredQuestionIds: string[];
  totalValidSwipes: number;
  currentActIndex: number;
  actCompletedCount: number;
  lastBinarySide: 'left' | 'right' | null;
  sameSideRunLength: number;
  fastSameSideRunLength: number;
  lastDuelSlot: 'top' | 'bottom' | null;
  duelSameSlotRunLength: number;
  undoStack: UndoEntry[];
  snapshots: TrackSnapshot[];
  eventLedger: EvidenceEvent[];
  dedupOperationIds: string[];
  maxEventAtMs: number;
}

/** A track state as the studio serves it to screens: no ledger, its length instead. */
export type TrackStateView = Omit<TrackState, 'eventLedger' | 'dedupOperationIds'> & { ledgerLength: number };

export interface PersonKernel {
  activeRoles: string[];
  mutedRoles: string[];
  primaryFocusTrackId: string;
  rolesConfirmed: boolean;
  workBusinessStylePriors: Record<string, number>;
}

export interface SwipeLogEntry {
  cardId: string;
  trackId: string;
  axisId: string;
  nodeId: string;
  stop: number;
  rawU: number;
  timestamp: string;
}

/** The learner vault document; keys the studio does not know are kept as they are. */
export interface LearnerVault {
  activeTrackId: string;
  preferredLanguage: Locale | string;
  personKernel: PersonKernel | null;
  v3TrackStates: Record<string, TrackState>;
  pendingEvidenceQueue: EvidenceEvent[];
  byodSources: unknown[];
  privacyBlurEnabled: boolean;
  swipes: SwipeLogEntry[];
  quizScores: Record<string, number>;
  quizChoices: Record<string, string>;
  growthRecords: Record<string, unknown>;
  dailyNotes: Record<string, string>;
  preferredGrowthAxisId: string | null;
  enrolledCampIds: string[];
  completedDayIds: string[];
  graduatedCampDates: Record<string, string>;
  campInitialDrafts: Record<string, unknown>;
  campDrafts: Record<string, unknown>;
  campFormDrafts: Record<string, unknown>;
  checkedCriteria: Record<string, unknown>;
  sprintNotes: Record<string, unknown>;
  completedSprintDates: string[];
  artifacts: unknown[];
  postCampReviews: unknown[];
  coachThreads: Record<string, unknown[]>;
  coachThreadIds?: Record<string, string>;
  proPassActive: boolean;
  campCreditsRemaining: number;
  dailyReminderTime: string;
  [unknownKey: string]: unknown;
}

export interface AnswerScore {
  score: number;
  hitOptionIds: string[];
  omissionTags: string[];
  trapTags: string[];
}

export interface AbilityItem {
  score: number;
  weight?: number;
  questionKind?: string;
  discriminationIrtA?: number;
  difficultyIrtB?: number;
}

export interface SignalWeightInput {
  modality: string;
  activeDwellMs: number;
  wallDwellMs?: number;
  idleTailExceeded15s?: boolean;
  afkCount?: number;
  postAfkMs?: number;
  runLength?: number;
  textChars?: number;
}

// --- pure learner functions ------------------------------------------------------

export const ingestEvents = (core: StudioCore, args: CoreArgs<'ingestEvents'>) => core.call('ingestEvents', args);

export const undoLastCard = (core: StudioCore, trackState: TrackState, now: number, pruneLedger: boolean) =>
  core.call('undoLastCard', { trackState, now, pruneLedger });

export const removeCardContribution = (core: StudioCore, args: CoreArgs<'removeCardContribution'>) =>
  core.call('removeCardContribution', args);

export const scoreAnswer = (
  core: StudioCore,
  question: Pick<QuizQuestion, 'questionKind' | 'scoringSpec'>,
  selectedOptionIds: string[],
) => core.call('scoreAnswer', { question, selectedOptionIds });

export const updateAbility = (core: StudioCore, args: CoreArgs<'updateAbility'>) => core.call('updateAbility', args);

export const slotMean = (core: StudioCore, slot: SignalSlot | null | undefined) =>
  core.call('slotMean', slot ? { slot } : {});

export const updateSlot = (core: StudioCore, args: CoreArgs<'updateSlot'>) => core.call('updateSlot', args);

export const removeFromSlot = (core: StudioCore, args: CoreArgs<'removeFromSlot'>) => core.call('removeFromSlot', args);

export const overrideSlot = (core: StudioCore, slot: SignalSlot | undefined, value: number, now: number) =>
  core.call('overrideSlot', { slot, value, now });

export const canonicalValue = (core: StudioCore, u: number, polarity: number) =>
  core.call('canonicalValue', { u, polarity });

export const exploreSignalWeight = (core: StudioCore, input: SignalWeightInput) =>
  core.call('exploreSignalWeight', input);

/** Whether option B is shown on top for this actor ("user:<id>" or "guest:<session>") and card. */
export const duelOrientation = (core: StudioCore, actor: string, cardId: string) =>
  mapResult(core.call('duelOrientation', { actor, cardId }), (answer) => answer.flipped);

export const retrievability = (core: StudioCore, elapsedDays: number, stability: number) =>
  core.call('retrievability', { elapsedDays, stability });

export const scheduleReview = (
  core: StudioCore,
  fsrs: FsrsState | undefined,
  grade: 1 | 2 | 3 | 4,
  source: ReviewSource,
  now: number,
) => core.call('scheduleReview', { fsrs, grade, source, now });

export const roleWeight = (core: StudioCore, roleScope: string, personKernel: PersonKernel | null) =>
  core.call('roleWeight', personKernel ? { roleScope, personKernel } : { roleScope });

export const feedbackMultiplier = (
  core: StudioCore,
  negativeFeedback: NegativeFeedbackState | undefined,
  now: number,
) => core.call('feedbackMultiplier', { negativeFeedback, now });

/** The roles the learner may pick, in order, labelled for the locale. */
export const offeredRoles = (core: StudioCore, trackId: string, locale: string) =>
  core.call('offeredRoles', { trackId, locale });

// --- the vault document -----------------------------------------------------------------

export const learnerVaultDefaults = (core: StudioCore, profile: EditionProfile, systemLanguage?: string) =>
  core.call('learnerVaultDefaults', { profile, systemLanguage });

export const mergeLearnerVault = (
  core: StudioCore,
  profile: EditionProfile,
  storedText: string | null,
  currentLanguage?: string,
  systemLanguage?: string,
) => core.call('mergeLearnerVault', { profile, storedText, currentLanguage, systemLanguage });

// --- the studio's in-memory vault -------------------------------------------------------

export type { Identity, StudioStatus } from './functions/studio';

/** A learner operation that went through: the version after it, and its own fields. */
export type OperationDone<Fields extends object = object> = { version: number } & Fields;

/** An operation's answer as one Result: its failure text (ready to show) is the error. */
function settle<Fields extends object>(answer: Result<OperationAnswer<Fields>>): Result<OperationDone<Fields>> {
  if (!answer.ok) return answer;
  if (!answer.value.ok) return failure(answer.value.error);
  const { ok: _ok, ...fields } = answer.value;
  return ok(fields as OperationDone<Fields>);
}

/** `systemLanguage` (navigator.language) picks the defaults' first locale in multi-locale editions. */
export const studioOpen = (core: StudioCore, args: CoreArgs<'studioOpen'>) => core.call('studioOpen', args);
export const studioStatus = (core: StudioCore) => core.call('studioStatus');
/**
 * Puts the stored document of `accountKey` in place. The answer of a load for
 * another key than the current one (after `studioSwitchAccount`, or once a
 * document is loaded) or for another edition is stale: `discarded` is true and
 * nothing changes. `unreadable` tells that stored text gave the defaults: keep
 * it aside (`keepUnreadableVaultAside`) before the next save replaces it.
 */
export const studioLoadVault = (
  core: StudioCore,
  accountKey: string,
  storedText: string | Uint8Array | null,
  editionId?: string,
) => {
  const args = editionId ? { accountKey, editionId } : { accountKey };
  // The stored document crosses beside the arguments, not escaped into them.
  return storedText === null
    ? core.call('studioLoadVault', { ...args, storedText })
    : core.callWithText('studioLoadVault', args, 'storedText', storedText);
};
/** Starts switching accounts: saving stops until the new key's document is loaded. */
export const studioSwitchAccount = (core: StudioCore, accountKey: string) =>
  core.call('studioSwitchAccount', { accountKey });
export const studioResetVault = (core: StudioCore) => core.call('studioResetVault');
/** The document as compact JSON for the vault file; `text` is null while a load is pending. */
export const studioSerializeVault = (core: StudioCore) => core.call('studioSerializeVault');
/**
 * The same with the document as UTF-8 bytes for the vault file, copied out
 * of the core as they are (no JSON escaping on the way): the save path.
 * `inPlace` leaves them in the core's memory, without the copy (a document
 * runs to tens of megabytes): valid only until the next call into the core.
 */
export const studioSerializeVaultBytes = (core: StudioCore, options?: { inPlace?: boolean }) =>
  mapResult(core.callForText('studioSerializeVault', 'text', {}, options), ({ value, text }) => ({ ...value, text }));
export const studioTrackState = (core: StudioCore, trackId?: string) =>
  core.call('studioTrackState', trackId ? { trackId } : {});
export const studioVaultValue = <K extends keyof LearnerVault>(core: StudioCore, key: K) =>
  core.call('studioVaultValue', { key }) as Result<
    K extends 'v3TrackStates' ? Record<string, TrackStateView> : LearnerVault[K]
  >;

export const recordEvidenceEvent = (core: StudioCore, event: EvidenceEvent, now: number) =>
  settle(core.call('recordEvidenceEvent', { event, now }));

export const recordExploreCardV3 = (core: StudioCore, args: CoreArgs<'recordExploreCardV3'>) =>
  settle(core.call('recordExploreCardV3', args));

export const submitQuizBatchV3 = (core: StudioCore, args: CoreArgs<'submitQuizBatchV3'>) =>
  settle(core.call('submitQuizBatchV3', args));

export const recordNegativeFeedback = (core: StudioCore, args: CoreArgs<'recordNegativeFeedback'>) =>
  settle(core.call('recordNegativeFeedback', args));

export const overrideNodeSubjectiveSlot = (core: StudioCore, args: CoreArgs<'overrideNodeSubjectiveSlot'>) =>
  settle(core.call('overrideNodeSubjectiveSlot', args));

export const voteNodeCampWanted = (core: StudioCore, args: CoreArgs<'voteNodeCampWanted'>) =>
  settle(core.call('voteNodeCampWanted', args));

export const recordCampGraduationEvent = (core: StudioCore, args: CoreArgs<'recordCampGraduationEvent'>) =>
  settle(core.call('recordCampGraduationEvent', args));

export const undoLastSwipe = (core: StudioCore, args: CoreArgs<'undoLastSwipe'>) =>
  settle(core.call('undoLastSwipe', args));

export const updatePersonKernel = (core: StudioCore, patch: CoreArgs<'updatePersonKernel'>['patch']) =>
  settle(core.call('updatePersonKernel', { patch }));

export const advanceExplorationGroup = (core: StudioCore) => settle(core.call('advanceExplorationGroup'));
