// Records of daily growth and private source import, as the core answers
// them (core/engine/daily_plan.h, growth_*.h, source_import.h).

export type RouteKind =
  | 'camp_lesson_attempt'
  | 'if_then_experiment'
  | 'contrastive_critique'
  | 'spaced_variant_retrieval'
  | 'fsrs_transfer_check';

export type DueMilestone = 'D14' | 'D35' | 'D78';

export interface PlanSlot {
  slotKind: 'primary' | 'retention';
  trackId: string;
  trackTitle: string;
  nodeId: string;
  nodeTitle: string;
  routeKind: RouteKind;
  estimatedMinutes: number;
  title: string;
  prompt: string;
  coachingAnchor: string;
  dueMilestone: DueMilestone | null;
}

/** What the workspace reads of the backend's primary slot once one arrived. */
export type BackendPrimarySlot = Pick<PlanSlot, 'estimatedMinutes' | 'nodeTitle' | 'title' | 'coachingAnchor'>;

export interface DailyPracticePlan {
  generatedAt: string;
  globalBudgetMinutesCap: number;
  totalEstimatedMinutes: number;
  primarySlot: PlanSlot | BackendPrimarySlot | null;
  retentionSlot: PlanSlot | null;
  preBattleCards: { nodeId: string; nodeTitle: string; checklist: string[]; trapReminder: string | null }[];
  postBattlePrompt: { headline: string; quickOptions: { value: 'smooth_win' | 'partial_hold' | 'slipped_back'; label: string }[] };
  peerRewriteTeaCard: {
    nodeId: string;
    nodeTitle: string;
    styleTag: string;
    draftBefore: string;
    revisedAfter: string;
    keyShift: string;
  } | null;
  /** Studio selector only: whose primary slot this is. */
  source?: 'local' | 'backend';
}

export type AxisArchetype =
  | 'blind_spot'
  | 'leverage_edge'
  | 'uncalibrated'
  | 'unexplored'
  | 'underrated_strength'
  | 'verified_strength';

export interface GrowthAxis {
  id: string;
  code: string;
  title: string;
  shortLabel: string;
  summary: string;
  feel: number | null;
  objective: number | null;
  archetype: AxisArchetype;
}

export interface ReadingTask {
  id: string;
  kind: 'reading';
  shortTitle: string;
  heading: string;
  paragraphs: string[];
  takeaway: string;
  prompt: string;
  options: { id: string | null; text: string }[];
  reference: number;
  feedback: string;
  minutes: number;
}

export interface WritingTask {
  id: string;
  kind: 'expression';
  shortTitle: string;
  heading: string;
  prompt: string;
  example: string;
  minutes: number;
}

export interface DayTasks {
  planId: string;
  title: string;
  directionId: string;
  reading: ReadingTask;
  writing: WritingTask;
}

/** How the day's tasks come about (see core/engine/growth_day.h). */
export type GrowthDayMode = 'local' | 'backend' | 'syncing' | 'preparing' | 'history';

export interface GrowthDay {
  dateKey: string;
  isToday: boolean;
  backendMode: boolean;
  mode: GrowthDayMode;
  planId: string | null;
  planTitle: string | null;
  focusAxis: GrowthAxis | null;
  priorityAxis: GrowthAxis | null;
  preferredAxisId: string | null;
  followsMap: boolean;
  reading: (ReadingTask & { chosenIndex: number | null; chosenIsReference: boolean }) | null;
  writing: (WritingTask & { savedText: string | null; saveTitle: string }) | null;
  explore: { count: number; target: number; done: boolean };
  progress: {
    done: number;
    total: number;
    readingDone: boolean;
    writingDone: boolean;
    exploreDone: boolean;
    campsDone: number;
    complete: boolean;
  };
  note: string | null;
}

export interface GrowthWeekDay {
  dateKey: string;
  /** 0 = Monday … 6 = Sunday. */
  weekday: number;
  day: number;
  isToday: boolean;
  isFuture: boolean;
  marked: boolean;
}

export interface GrowthWeek {
  weekStart: string;
  previousWeekStart: string;
  nextWeekStart: string;
  containsToday: boolean;
  days: GrowthWeekDay[];
  streakDays: number;
}

export interface GrowthRecordItem {
  kind: 'reading' | 'expression' | 'discovery-note';
  dateKey: string;
  taskId: string;
  title: string;
  text: string | null;
  choiceIndex: number | null;
  updatedAt: string;
}

/** A record of the backend's growth plan service. */
export interface GrowthRecord {
  id?: string;
  kind: 'reading' | 'expression' | 'discovery-note';
  taskId?: string;
  planLocalDate: string;
  directionId?: string;
  optionId?: string;
  referenceOptionId?: string;
  explanation?: string;
  text?: string;
  title?: string;
  revision: number;
  updatedAt?: string;
}

/** The backend's plan view of one day, as the core keeps it. */
export interface GrowthPlanView {
  plan: {
    id: string;
    localDate: string;
    directionId?: string;
    title?: string;
    tasks: unknown[];
  };
  records: GrowthRecord[];
  progress: Record<string, unknown> | null;
}

/** The vault's growth log (the four keys the save rules write). */
export interface GrowthLog {
  growthRecords: Record<string, unknown>;
  dailyNotes: Record<string, string>;
  completedSprintDates: string[];
  artifacts: unknown[];
}

export interface GrowthRecordRequest {
  planId: string;
  body: {
    expectedRevision: number;
    kind: GrowthRecord['kind'];
    taskId?: string;
    optionId?: string;
    text?: string;
    operationId: string;
  };
}

// --- private sources ------------------------------------------------------------

export interface DetectedChapter {
  id: string;
  title: string;
}

export interface SourceChapter extends DetectedChapter {
  pageRange: string;
  estimatedNodes: number;
}

export interface CompiledNode {
  id: string;
  chapterId: string;
  title: string;
  summary: string;
  sourceSpan: string;
}

export interface ByodSource {
  id: string;
  title: string;
  fileName: string;
  sha256Hash: string;
  ephemeralMemoryOnly: boolean;
  chapters: SourceChapter[];
  selectedChapterIds: string[];
  compiledNodes: CompiledNode[];
  createdAt: string;
}

export interface ImportRequest {
  title?: string;
  fileName?: string;
  rawSampleText: string;
  selectedChapterIds?: string[];
  ephemeralMemoryOnly?: boolean;
  locale?: string;
}

export interface LibrarySourceBody {
  title: string;
  content: string;
  sourceType: 'textbook_doc';
  selectedChapterIds: string[];
  ephemeralMemoryOnly: boolean;
  locale: string;
}
