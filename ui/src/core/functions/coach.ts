// Core functions of the AI coach and the light Markdown (core/client/coach_functions.cpp).
import type {
  AiQuotas,
  CoachDraftContext,
  CoachMessage,
  CoachReplySoFar,
  CoachStreamOutcome,
  LessonReference,
  MarkdownBlock,
} from '../camps';
import { fn } from './signature';

export const coachFunctions = {
  /** The whole stream at once: every listener call and the outcome. */
  parseCoachStream: fn<{ pieces: string[] }, { notifications: CoachReplySoFar[]; result: CoachStreamOutcome }>(),
  /** One parser per coach turn, fed piece by piece. */
  coachStreamOpen: fn<{ streamId: string }, { streamId: string }>(),
  coachStreamFeed: fn<{ streamId: string; chunk: string }, { told: number; reply: CoachReplySoFar }>(),
  coachStreamFinish: fn<{ streamId: string }, CoachStreamOutcome>(),
  redactCoachDraft: fn<{ text: string }, { text: string; length: number }>(),
  sha256Hex: fn<{ text: string }, string>(),
  buildCoachDraftContext: fn<
    { composed: string; lessonActivityId?: string | number | null; consentedAt: string },
    CoachDraftContext | null
  >(),
  checkCoachDraftContext: fn<{ context: unknown }, CoachDraftContext | null>(),
  coachHistoryMessages: fn<{ messages: unknown; defaultLabel: string }, CoachMessage[]>(),
  coachScaffoldReply: fn<
    { locale: string; title: string; coreIdea: string; question: string; redactedDraft?: string },
    string
  >(),
  coachCapsules: fn<{ activity?: unknown; day?: unknown; locale: string }, string[]>(),
  mergeAiQuotas: fn<{ quotas?: AiQuotas; scopes: unknown }, AiQuotas>(),
  spendAiQuota: fn<{ quotas: AiQuotas; scopeId: string }, AiQuotas>(),
  normalizeLessonReferences: fn<{ references: unknown }, LessonReference[]>(),
  parseLightMarkdown: fn<{ text: string }, MarkdownBlock[]>(),
};
