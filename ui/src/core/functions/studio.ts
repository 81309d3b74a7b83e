// Core functions of the learner vault document and the studio's in-memory
// state (core/shell/studio_functions.cpp). Operations answer with their own
// success or failure text and the version after them.
import type { EditionProfile } from '../editionProfile';
import type {
  EvidenceEvent,
  ExploreAnswerTiming,
  FeedbackAction,
  LearnerVault,
  PersonKernel,
  QuizAnswer,
  QuizScene,
  SlotKind,
  TrackStateView,
} from '../learner';
import type { TrackBundle } from '../trackView';
import { fn, type NoArgs } from './signature';

export interface StudioStatus {
  version: number;
  loaded: boolean;
  accountKey: string;
  editionId: string;
  activeTrackId: string;
}

/** An operation's answer: its own fields on success, a text ready to show on failure. */
export type OperationAnswer<Fields extends object = object> =
  | ({ ok: true; version: number } & Fields)
  | { ok: false; error: string; version: number };

/** Operations need a caller-made id and time: the core has neither randomness nor a clock. */
export interface Identity {
  /** A fresh random UUID. */
  operationId: string;
  /** Epoch milliseconds. */
  now: number;
}

type EditionChoice = { profile?: EditionProfile; editionKey?: string };
type KernelFields = Pick<PersonKernel, 'activeRoles' | 'mutedRoles' | 'primaryFocusTrackId'>;

export const studioFunctions = {
  learnerVaultDefaults: fn<EditionChoice & { systemLanguage?: string }, LearnerVault>(),
  mergeLearnerVault: fn<
    EditionChoice & { storedText: string | null; currentLanguage?: string; systemLanguage?: string },
    LearnerVault
  >(),
  studioOpen: fn<EditionChoice & { systemLanguage?: string; bundles?: TrackBundle[] }, StudioStatus>(),
  studioStatus: fn<NoArgs, StudioStatus>(),
  studioLoadVault: fn<
    { accountKey: string; storedText: string | null; editionId?: string },
    StudioStatus & { discarded: boolean; unreadable: boolean }
  >(),
  studioSwitchAccount: fn<
    { accountKey: string },
    StudioStatus & { previousAccountKey: string; guestDocumentText: string | null }
  >(),
  studioResetVault: fn<NoArgs, StudioStatus>(),
  studioSerializeVault: fn<
    NoArgs,
    { accountKey: string; editionId: string; loaded: boolean; version: number; text: string | null }
  >(),
  studioTrackState: fn<{ trackId?: string }, TrackStateView>(),
  /** One top-level value of the document (`v3TrackStates` without ledgers). */
  studioVaultValue: fn<{ key: keyof LearnerVault }, unknown>(),
  recordEvidenceEvent: fn<{ event: EvidenceEvent; now: number }, OperationAnswer>(),
  recordExploreCardV3: fn<
    Identity & { cardId: string; nodeId: string; axisId: string; modality: string; rawInputU: number } & ExploreAnswerTiming,
    OperationAnswer
  >(),
  submitQuizBatchV3: fn<
    Identity & { nodeId: string; scene: QuizScene; answers: QuizAnswer[]; graduationFeelSliderU?: number },
    OperationAnswer
  >(),
  recordNegativeFeedback: fn<
    Identity & { nodeId: string; action: FeedbackAction; cardId: string; targetItemId: string },
    OperationAnswer
  >(),
  overrideNodeSubjectiveSlot: fn<
    Identity & { nodeId: string; slot: SlotKind | 'unmute'; value?: number; styleDimensionId?: string | null },
    OperationAnswer
  >(),
  voteNodeCampWanted: fn<Identity & { nodeId: string }, OperationAnswer>(),
  recordCampGraduationEvent: fn<Identity & { nodeId: string }, OperationAnswer>(),
  undoLastSwipe: fn<Identity, OperationAnswer<{ undoneCardId: string; undoneNodeId: string }>>(),
  updatePersonKernel: fn<
    { patch: Partial<KernelFields & Pick<PersonKernel, 'rolesConfirmed'>> },
    OperationAnswer<{ kernelPatch: KernelFields }>
  >(),
  advanceExplorationGroup: fn<NoArgs, OperationAnswer>(),
  /** The frame's preferences, checked whole before any change. */
  studioSetPreferences: fn<
    { privacyBlurEnabled?: boolean; preferredLanguage?: string; activeTrackId?: string; dailyReminderTime?: string },
    OperationAnswer
  >(),
  /** Today's counts of the document in the device's time zone. */
  studioProgressCounts: fn<
    { trackId?: string; now: number; timezoneOffset?: number },
    { swipesToday: number; artifacts: number; growthRecords: number; completedCampDays: number }
  >(),
};
