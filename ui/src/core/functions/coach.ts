// Core functions of the AI coach's rules and the light Markdown (core/client/coach_functions.cpp).
// Argument shapes are listed there. The argument and value types here are
// still open: the camp screens' record types take their place as those
// screens call them.
import { fn, type OpenArgs } from './signature';

export const coachFunctions = {
  parseCoachStream: fn<OpenArgs, unknown>(),
  coachStreamOpen: fn<OpenArgs, unknown>(),
  coachStreamFeed: fn<OpenArgs, unknown>(),
  coachStreamFinish: fn<OpenArgs, unknown>(),
  redactCoachDraft: fn<OpenArgs, unknown>(),
  sha256Hex: fn<OpenArgs, unknown>(),
  buildCoachDraftContext: fn<OpenArgs, unknown>(),
  checkCoachDraftContext: fn<OpenArgs, unknown>(),
  coachHistoryMessages: fn<OpenArgs, unknown>(),
  coachScaffoldReply: fn<OpenArgs, unknown>(),
  coachCapsules: fn<OpenArgs, unknown>(),
  mergeAiQuotas: fn<OpenArgs, unknown>(),
  spendAiQuota: fn<OpenArgs, unknown>(),
  normalizeLessonReferences: fn<OpenArgs, unknown>(),
  parseLightMarkdown: fn<OpenArgs, unknown>(),
};
