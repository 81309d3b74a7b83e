// The learner model, its evidence ledger and the learner vault document,
// answered by the core. Pure helpers take records and return records; the
// studio functions act on the one vault document the core holds in memory
// (every change bumps `version`; the root re-selects when it moves).
import type { StudioCore } from './studioCore';
import type { EditionProfile, Locale } from './editionProfile';
import type { QuizQuestion, TrackBundle } from './trackView';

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

export const ingestEvents = (
  core: StudioCore,
  args: { bundle: TrackBundle; trackState?: TrackState; trackId?: string; events: EvidenceEvent[]; now?: number },
) => core.call<TrackState>('ingestEvents', args);

export const undoLastCard = (core: StudioCore, trackState: TrackState, now: number, pruneLedger: boolean) =>
  core.value<{ restored: boolean; undoneCardId: string | null; undoneNodeId: string | null; nextState: TrackState }>(
    'undoLastCard',
    { trackState, now, pruneLedger },
  );

export const removeCardContribution = (
  core: StudioCore,
  args: { trackState: TrackState; cardId: string; now: number; decrementActCount?: boolean; pruneLedger?: boolean },
) => core.value<TrackState>('removeCardContribution', args);

export const scoreAnswer = (core: StudioCore, question: Pick<QuizQuestion, 'questionKind' | 'scoringSpec'>, selectedOptionIds: string[]) =>
  core.value<AnswerScore>('scoreAnswer', { question, selectedOptionIds });

export const updateAbility = (
  core: StudioCore,
  args: { nodeState?: NodeState; nodeId?: string; items: AbilityItem[]; scene?: QuizScene | string; now: number },
) => core.value<NodeState>('updateAbility', args);

export const slotMean = (core: StudioCore, slot: SignalSlot | null | undefined) =>
  core.value<number | null>('slotMean', slot ? { slot } : {});

export const updateSlot = (
  core: StudioCore,
  args: { slot?: SignalSlot; value: number; weight: number; slotKind?: SlotKind; halfLifeDays?: number; now: number },
) => core.value<{ slot: SignalSlot; appliedWeight: number }>('updateSlot', args);

export const removeFromSlot = (
  core: StudioCore,
  args: { slot?: SignalSlot; value: number; weight: number; appliedAtMs: number; slotKind?: SlotKind; halfLifeDays?: number; now: number },
) => core.value<SignalSlot>('removeFromSlot', args);

export const overrideSlot = (core: StudioCore, slot: SignalSlot | undefined, value: number, now: number) =>
  core.value<SignalSlot>('overrideSlot', { slot, value, now });

export const canonicalValue = (core: StudioCore, u: number, polarity: number) =>
  core.value<number>('canonicalValue', { u, polarity });

export const exploreSignalWeight = (core: StudioCore, input: SignalWeightInput) =>
  core.value<number>('exploreSignalWeight', input);

/** Whether option B is shown on top for this actor ("user:<id>" or "guest:<session>") and card. */
export const duelOrientation = (core: StudioCore, actor: string, cardId: string) =>
  core.value<{ flipped: boolean }>('duelOrientation', { actor, cardId }).flipped;

export const retrievability = (core: StudioCore, elapsedDays: number, stability: number) =>
  core.value<number>('retrievability', { elapsedDays, stability });

export const scheduleReview = (core: StudioCore, fsrs: FsrsState | undefined, grade: 1 | 2 | 3 | 4, source: ReviewSource, now: number) =>
  core.value<FsrsState>('scheduleReview', { fsrs, grade, source, now });

export const roleWeight = (core: StudioCore, roleScope: string, personKernel: PersonKernel | null) =>
  core.value<number>('roleWeight', personKernel ? { roleScope, personKernel } : { roleScope });

export const feedbackMultiplier = (core: StudioCore, negativeFeedback: NegativeFeedbackState | undefined, now: number) =>
  core.value<number>('feedbackMultiplier', { negativeFeedback, now });

/** The roles the learner may pick, in order, labelled for the locale. */
export const offeredRoles = (core: StudioCore, trackId: string, locale: string) =>
  core.value<{ id: string; label: string }[]>('offeredRoles', { trackId, locale });

// --- the vault document -----------------------------------------------------------------

export const learnerVaultDefaults = (core: StudioCore, profile: EditionProfile, systemLanguage?: string) =>
  core.value<LearnerVault>('learnerVaultDefaults', { profile, systemLanguage });

export const mergeLearnerVault = (
  core: StudioCore,
  profile: EditionProfile,
  storedText: string | null,
  currentLanguage?: string,
  systemLanguage?: string,
) => core.value<LearnerVault>('mergeLearnerVault', { profile, storedText, currentLanguage, systemLanguage });

// --- the studio's in-memory vault -------------------------------------------------------

export interface StudioStatus {
  version: number;
  loaded: boolean;
  accountKey: string;
  editionId: string;
  activeTrackId: string;
}

/** Result of a learner operation: `ok`, an `error` ready to show, and the new version. */
export type OperationResult<Extra = object> = ({ ok: true } & Extra & { version: number }) | { ok: false; error: string; version: number };

const operation = <Extra = object>(core: StudioCore, name: string, args: object): OperationResult<Extra> => {
  const result = core.call<OperationResult<Extra>>(name, args);
  return result.ok ? result.value : { ok: false, error: result.error, version: -1 };
};

/** `systemLanguage` (navigator.language) picks the defaults' first locale in multi-locale editions. */
export const studioOpen = (
  core: StudioCore,
  args: { profile?: EditionProfile; editionKey?: string; systemLanguage?: string; bundles?: TrackBundle[] },
) =>
  core.value<StudioStatus>('studioOpen', args);
export const studioStatus = (core: StudioCore) => core.value<StudioStatus>('studioStatus');
/**
 * Puts the stored document of `accountKey` in place. The answer of a load for
 * another key than the current one (after `studioSwitchAccount`, or once a
 * document is loaded) or for another edition is stale: `discarded` is true and
 * nothing changes. `unreadable` tells that stored text gave the defaults: keep
 * it aside (`keepUnreadableVaultAside`) before the next save replaces it.
 */
export const studioLoadVault = (core: StudioCore, accountKey: string, storedText: string | null, editionId?: string) =>
  core.value<StudioStatus & { discarded: boolean; unreadable: boolean }>('studioLoadVault', editionId ? { accountKey, storedText, editionId } : { accountKey, storedText });
/** Starts switching accounts: saving stops until the new key's document is loaded. */
export const studioSwitchAccount = (core: StudioCore, accountKey: string) =>
  core.value<StudioStatus & { previousAccountKey: string; guestDocumentText: string | null }>('studioSwitchAccount', { accountKey });
export const studioResetVault = (core: StudioCore) => core.value<StudioStatus>('studioResetVault');
/** The document as compact JSON for the vault file; `text` is null while a load is pending. */
export const studioSerializeVault = (core: StudioCore) =>
  core.value<{ accountKey: string; editionId: string; loaded: boolean; version: number; text: string | null }>('studioSerializeVault');
export const studioTrackState = (core: StudioCore, trackId?: string) =>
  core.value<TrackStateView>('studioTrackState', trackId ? { trackId } : {});
export const studioVaultValue = <K extends keyof LearnerVault>(core: StudioCore, key: K) =>
  core.value<K extends 'v3TrackStates' ? Record<string, TrackStateView> : LearnerVault[K]>('studioVaultValue', { key });

interface Identity {
  /** A fresh random UUID. */
  operationId: string;
  /** Epoch milliseconds. */
  now: number;
}

export const recordEvidenceEvent = (core: StudioCore, event: EvidenceEvent, now: number) =>
  operation(core, 'recordEvidenceEvent', { event, now });

export const recordExploreCardV3 = (
  core: StudioCore,
  args: Identity & {
    cardId: string;
    nodeId: string;
    axisId: string;
    modality: string;
    rawInputU: number;
  } & ExploreAnswerTiming,
) => operation(core, 'recordExploreCardV3', args);

export const submitQuizBatchV3 = (
  core: StudioCore,
  args: Identity & { nodeId: string; scene: QuizScene; answers: QuizAnswer[]; graduationFeelSliderU?: number },
) => operation(core, 'submitQuizBatchV3', args);

export const recordNegativeFeedback = (
  core: StudioCore,
  args: Identity & { nodeId: string; action: FeedbackAction; cardId: string; targetItemId: string },
) => operation(core, 'recordNegativeFeedback', args);

export const overrideNodeSubjectiveSlot = (
  core: StudioCore,
  args: Identity & { nodeId: string; slot: SlotKind | 'unmute'; value?: number; styleDimensionId?: string | null },
) => operation(core, 'overrideNodeSubjectiveSlot', args);

export const voteNodeCampWanted = (core: StudioCore, args: Identity & { nodeId: string }) =>
  operation(core, 'voteNodeCampWanted', args);

export const recordCampGraduationEvent = (core: StudioCore, args: Identity & { nodeId: string }) =>
  operation(core, 'recordCampGraduationEvent', args);

export const undoLastSwipe = (core: StudioCore, args: Identity) =>
  operation<{ undoneCardId: string; undoneNodeId: string }>(core, 'undoLastSwipe', args);

export const updatePersonKernel = (
  core: StudioCore,
  patch: Partial<Pick<PersonKernel, 'activeRoles' | 'mutedRoles' | 'rolesConfirmed' | 'primaryFocusTrackId'>>,
) =>
  operation<{ kernelPatch: Pick<PersonKernel, 'activeRoles' | 'mutedRoles' | 'primaryFocusTrackId'> }>(core, 'updatePersonKernel', {
    patch,
  });

export const advanceExplorationGroup = (core: StudioCore) => operation(core, 'advanceExplorationGroup', {});

