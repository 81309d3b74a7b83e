// Core functions of the learner model (core/engine/learner_functions.cpp):
// pure, records in and records out.
import type {
  AbilityItem,
  AnswerScore,
  EvidenceEvent,
  FsrsState,
  NegativeFeedbackState,
  NodeState,
  PersonKernel,
  QuizScene,
  ReviewSource,
  SignalSlot,
  SignalWeightInput,
  SlotKind,
  TrackState,
} from '../learner';
import type { QuizQuestion, TrackBundle } from '../trackView';
import { fn } from './signature';

/** A slot's half-life: by slot kind ("confidence" when neither is given) or in days. */
type HalfLife = { slotKind?: SlotKind; halfLifeDays?: number };

export const learnerFunctions = {
  ingestEvents: fn<
    { bundle: TrackBundle; trackState?: TrackState; trackId?: string; events: EvidenceEvent[]; now?: number },
    TrackState
  >(),
  undoLastCard: fn<
    { trackState: TrackState; now: number; pruneLedger?: boolean },
    { restored: boolean; undoneCardId: string | null; undoneNodeId: string | null; nextState: TrackState }
  >(),
  removeCardContribution: fn<
    { trackState: TrackState; cardId: string; now: number; decrementActCount?: boolean; pruneLedger?: boolean },
    TrackState
  >(),
  scoreAnswer: fn<
    { question: Pick<QuizQuestion, 'questionKind' | 'scoringSpec'>; selectedOptionIds: string[] },
    AnswerScore
  >(),
  updateAbility: fn<
    { nodeState?: NodeState; nodeId?: string; items: AbilityItem[]; scene?: QuizScene | string; now: number },
    NodeState
  >(),
  slotMean: fn<{ slot?: SignalSlot }, number | null>(),
  updateSlot: fn<
    { slot?: SignalSlot; value: number; weight: number; now: number } & HalfLife,
    { slot: SignalSlot; appliedWeight: number }
  >(),
  removeFromSlot: fn<
    { slot?: SignalSlot; value: number; weight: number; appliedAtMs: number; now: number } & HalfLife,
    SignalSlot
  >(),
  overrideSlot: fn<{ slot?: SignalSlot; value: number; now: number }, SignalSlot>(),
  canonicalValue: fn<{ u: number; polarity: number }, number>(),
  exploreSignalWeight: fn<SignalWeightInput, number>(),
  duelOrientation: fn<{ actor?: string; cardId: string }, { flipped: boolean }>(),
  retrievability: fn<{ elapsedDays: number; stability: number }, number>(),
  scheduleReview: fn<{ fsrs?: FsrsState; grade: 1 | 2 | 3 | 4; source?: ReviewSource; now: number }, FsrsState>(),
  roleWeight: fn<{ roleScope: string; personKernel?: PersonKernel }, number>(),
  feedbackMultiplier: fn<{ negativeFeedback?: NegativeFeedbackState; now: number }, number>(),
  /** The roles the learner may pick, in order, labelled for the locale. */
  offeredRoles: fn<{ trackId: string; locale?: string }, { id: string; label: string }[]>(),
};
