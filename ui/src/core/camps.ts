// Records of the bootcamps as the core and the backend hand them to screens:
// a camp's backend state (`CampRuntime`), the workbench's day view, the
// progress figure, the outline, Daily Growth rows, the works archive and the
// AI coach's messages. The rules behind them live in the core (core/camps/,
// core/client/).
import type { Result } from '../result';
import type { CoreArgs, CoreFunctionName, CoreValue, StudioCore } from './studioCore';

/** Cohort, program, submission and letter ids arrive as numbers or texts. */
export type BackendId = string | number;

export interface FormFieldOption {
  value: string;
  label?: string;
}

export interface FormField {
  name: string;
  label?: string;
  type?: 'text' | 'textarea' | 'long_text' | 'number' | 'boolean' | 'checkbox' | 'select' | string;
  required?: boolean;
  placeholder?: string;
  minLength?: number;
  maxLength?: number;
  min?: number;
  max?: number;
  options?: Array<string | FormFieldOption>;
}

export type FormValue = string | number | boolean;
export type FormDraft = Record<string, FormValue>;

export interface TaskBreakdown {
  context?: string;
  scenario?: string;
  targetQuote?: string;
  knownFacts?: string;
  taskPrompt?: string;
}

export interface ActivityFormSchema {
  fields?: FormField[];
  quickCapsules?: Array<string | { prompt?: string; label?: string }>;
  preSubmitChecklist?: Array<string | { title?: string; label?: string; body?: string; text?: string }>;
  taskBreakdown?: TaskBreakdown;
}

export type SubmissionStatus = 'draft' | 'submitted' | 'under_review' | 'changes_requested' | 'reviewed';

export interface SupplementPractice {
  id?: BackendId;
  workStatus?: string;
  invitationStatus?: 'invited' | 'accepted' | 'declined' | string;
  inviteReason?: string;
  invitePrompt?: string;
  expectedRevision?: number;
  submittedFormData?: Record<string, unknown>;
  draftFormData?: Record<string, unknown>;
  coachReply?: { text?: string; repliedAt?: string };
}

export interface CampSubmission {
  id?: BackendId;
  status?: SubmissionStatus | string;
  revision?: number;
  currentRevision?: number;
  formData?: Record<string, unknown>;
  submittedAt?: string;
  updatedAt?: string;
  supplementPractice?: SupplementPractice;
}

export interface CampActivity {
  id?: BackendId;
  dayIndex?: number;
  title?: string;
  unlockState?: { isUnlocked?: boolean };
  submission?: CampSubmission;
  supplementPractice?: SupplementPractice;
}

export interface FeedbackPreview {
  id?: BackendId;
  submissionId?: BackendId;
  readAt?: string | null;
  publishedAt?: string;
  preview?: string;
}

export interface CampWorkspace {
  activities?: CampActivity[];
  recentFeedback?: FeedbackPreview[];
  welcomeLetter?: { title?: string; body?: string };
  programVersion?: { reviewSlaHours?: number };
}

export interface CampProgress {
  totalActivities?: number;
  submittedActivities?: number;
  allActivitiesSubmitted?: boolean;
  nextActivity?: { dayIndex?: number };
}

export interface ReviewLetter {
  id?: BackendId;
  readAt?: string | null;
  publishedAt?: string;
  observedFacts?: string;
  keyPattern?: string;
  rewrite?: string;
  nextAction?: string;
  learnerVisibleText?: string;
}

export interface SubmissionPolicy {
  canSubmit?: boolean;
  canReviseAfterReview?: boolean;
  deadlineState?: string;
  dueAt?: string;
  isLate?: boolean;
  reviewSlaHours?: number;
}

export interface CampDayActivity {
  id?: BackendId;
  dayIndex?: number;
  title?: string;
  cardName?: string;
  lessonSummary?: string;
  cardTask?: string;
  quickCapsules?: ActivityFormSchema['quickCapsules'];
  formSchema?: ActivityFormSchema;
}

export interface CampDayDocument {
  activity?: CampDayActivity;
  allowed?: boolean;
  reason?: string;
  unlockState?: { isUnlocked?: boolean };
  submission?: CampSubmission;
  submissionPolicy?: SubmissionPolicy;
  feedback?: ReviewLetter;
  supplementPractice?: SupplementPractice;
}

/** The backend state of one enrolled camp, held by the app root. */
export interface CampRuntime {
  campId: string;
  programId: BackendId | null;
  cohortId: BackendId;
  workspace: CampWorkspace;
  progress: CampProgress;
  day: CampDayDocument | null;
}

// --- access ---------------------------------------------------------------------

export interface AccessCamp {
  programSlug: string;
  programId?: BackendId;
  cohortId?: BackendId;
  programTitle?: string;
  enrollmentStatus?: string;
  paidAccess?: boolean;
  contentAvailable?: boolean;
  phase?: string;
}

export interface Entitlement {
  id: BackendId;
  programSlug: string;
  programId?: BackendId;
  programTitle?: string;
  effective?: boolean;
  selectedCohort?: { id: BackendId } | null;
  canSelectCohort?: boolean;
}

export interface SelectableCohort {
  cohortId: BackendId;
  name?: string;
  startDate?: string;
  endDate?: string;
  remainingSeats?: number;
  admissionStatus?: string;
}

export interface DirectoryCamp {
  slug: string;
  programId?: BackendId;
  title?: string;
  cohorts?: Array<{ cohortId: BackendId; status?: string }>;
}

export interface CommerceSummary {
  isMember?: boolean;
  remainingCredits?: number;
  ownedProgramSlugs?: string[];
  membershipValidUntil?: string;
}

export interface AiQuota {
  scopeId: string;
  unit: string;
  period: string;
  limit: number;
  remaining: number;
  resetsAt: string | null;
}
export type AiQuotas = Record<string, AiQuota>;

export interface CohortCandidate {
  cohortId: BackendId;
  programId: BackendId | null;
}

export interface AccessCandidates {
  needsCohortSelection: { entitlementId: BackendId; message: string } | null;
  candidates: CohortCandidate[];
}

// --- days and the workbench ---------------------------------------------------------

export type DayRowState = 'done' | 'draft' | 'locked' | 'open';
export type DoneKind = 'submitted' | 'under_review' | 'changes_requested' | 'reviewed';

export interface SyllabusRow {
  dayIndex: number;
  dayId: string;
  title: string;
  state: DayRowState;
  doneKind: DoneKind | null;
  unread: number;
  stage: 0 | 1 | 2 | 3;
  locked: boolean;
}

export interface Syllabus {
  done: number;
  days: number;
  rows: SyllabusRow[];
}

export interface PreSubmitTip {
  key: string;
  title: string;
  body: string;
  checked: boolean;
}

export type BlockedReason =
  | 'campLoadingDay'
  | 'campDayLocked'
  | 'campDayNotSubmittable'
  | 'campSubmissionClosed'
  | 'campSubmissionArchived';

export interface PracticeView {
  id: BackendId | null;
  state: 'invited' | 'in_progress' | 'declined' | 'submitted' | 'replied';
  reason: string;
  prompt: string;
  expectedRevision: number | null;
  response: string;
  hasSubmitted: boolean;
  coachReply: string;
  repliedAt: string | null;
}

export interface WorkbenchDay {
  dayIndex: number;
  dayId: string;
  dayCount: number;
  isLastDay: boolean;
  dayLoaded: boolean;
  backendDay: number;
  activityId: BackendId | null;
  dayTitle: string;
  coreIdea: string;
  lessonTitle: string;
  lessonText: string;
  cardName: string;
  taskText: string;
  taskBreakdown: Required<TaskBreakdown> | null;
  fields: FormField[];
  primaryField: string | null;
  editorLabel: string;
  placeholder: string;
  tips: PreSubmitTip[];
  capsules: string[];
  submission: CampSubmission | null;
  currentRevision: number;
  hasSubmissionPastDraft: boolean;
  done: boolean;
  statusBadge: 'draft' | DoneKind;
  unread: number;
  policy: { dueAt: string | null; isLate: boolean; reviewSlaHours: number | null };
  locked: boolean;
  allowed: boolean;
  maySubmit: boolean;
  blockedReason: BlockedReason | null;
  submitLabel: 'markDayShippedBtn' | 'update' | 'archived';
  letter: ReviewLetter | null;
  recentFeedback: FeedbackPreview[];
  practice: PracticeView | null;
  welcomeLetter: { title?: string; body?: string } | null;
}

export interface FormValidation {
  ok: boolean;
  formData?: Record<string, FormValue>;
  error?: string;
}

export interface CampFormState {
  primaryField: string | null;
  formDraft: FormDraft;
  hasAnyText: boolean;
  isComplete: boolean;
  activeBranchField: string | null;
  /** The message submitting would answer now; null when it would go through. */
  validationError: string | null;
  // With `full`: the texts and form data the flows send.
  draft?: string;
  composedText?: string;
  draftFormData?: Record<string, FormValue>;
  validation?: FormValidation;
}

export interface SunburstRay {
  dayIndex: number;
  startAngle: number;
  endAngle: number;
  stage: 0 | 1 | 2 | 3;
  locked: boolean;
  length: number;
  dashed: boolean;
  fill: string;
  tip: string | null;
  label: string;
  title: string;
}

export interface SunburstArc {
  startAngle: number;
  endAngle: number;
  firstDay: number;
  lastDay: number;
  tint: 'all' | 'some' | 'none';
}

export interface SunburstData {
  dayCount: number;
  gapDegrees: number;
  stageSizes: number[];
  preview: boolean;
  rays: SunburstRay[];
  arcs: SunburstArc[];
}

// --- records in the vault -------------------------------------------------------------

export interface CampArtifact {
  id: string;
  trackId?: string;
  axisId?: string;
  nodeId?: string;
  campId?: string;
  dayIndex?: number;
  title: string;
  initialDraft?: string;
  content: string;
  coachLetter?: string;
  kind?: string;
  updatedAt?: string;
}

export interface PostCampReview {
  id: string;
  campId: string;
  campTitle: string;
  trackId: string;
  axisId: string;
  nodeId: string;
  milestoneDay: 14 | 35 | 78;
  dueDateKey: string;
  graduatedAt: string;
  prompt: string;
  completedAt?: string;
  reflection?: string;
}

// --- views outside the workbench ----------------------------------------------------------

export interface DailyCampRow {
  campId: string;
  title: string;
  resumeDay: number;
  dayTitle: string;
  doneToday: boolean;
  allCompleted: boolean;
  unread: number;
  dueAt: string | null;
}

export interface ReviewListEntry extends PostCampReview {
  state: 'done' | 'due' | 'scheduled';
}

export interface CampWallCard {
  campId: string;
  enrolled: boolean;
  done: number;
  days: number;
}

export interface EnrolledCamp {
  campId: string;
  title: string;
  subtitle: string;
  done: number;
  days: number;
  resumeDay: number;
}

export interface BackendWork {
  recordKind: string;
  recordId: BackendId;
  title?: string;
  situation?: string;
  updatedAt?: string;
  camp?: { programTitle?: string };
  activity?: { dayIndex?: number };
  submission?: { revision?: number };
  latestFeedback?: unknown;
}

export interface WorksArchive {
  works: BackendWork[];
  artifacts: Array<CampArtifact & { showInitialDraft: boolean }>;
  count: number;
}

// --- AI coach ----------------------------------------------------------------------------

export interface LessonReference {
  activityId: number;
  dayIndex: number;
  title: string;
  programVersionId?: number;
  cohortId?: number;
  paragraphNumber?: number;
  paragraphId?: string;
  href?: string;
}

export interface CoachMessage {
  id: string;
  role: 'user' | 'assistant';
  text: string;
  attachedDraftPreview?: boolean;
  materialState?: string;
  redactedAt?: string;
  lessonReferences?: LessonReference[];
  aiGenerated?: boolean;
  aiContentLabel?: string;
  isOfflineScaffold?: boolean;
  createdAt?: string;
}

export interface CoachReplySoFar {
  text: string;
  assistantMessageId: number | null;
  aiGenerated: boolean | null;
  aiContentLabel: string | null;
  lessonReferences: LessonReference[];
}

export type CoachStreamOutcome =
  | ({ ok: true; status: 'completed' | 'stopped' | null } & Omit<CoachReplySoFar, 'text'> & { text: string })
  | { ok: false; status: number; errorCode: string; errorMessage?: string };

export interface CoachDraftContext {
  text: string;
  lessonActivityId?: BackendId;
  explicitSingleTurnConsent: true;
  consentedAt: string;
  contentHash: string;
}

// --- light Markdown ---------------------------------------------------------------------

export interface MarkdownSpan {
  type: 'text' | 'bold' | 'italic' | 'code' | 'link';
  text: string;
  href?: string;
}

export interface MarkdownBlock {
  type: 'rule' | 'heading' | 'quote' | 'numbered' | 'bullet' | 'paragraph';
  level?: number;
  number?: string;
  spans: MarkdownSpan[];
}

// --- calls into the core ----------------------------------------------------------------
// Camp and coach functions by name, typed by their map entries
// (./functions/campRules.ts, campStudio.ts, coach.ts).

/** One core call; a failure is an error result, never a throw. */
export function campCore<K extends CoreFunctionName>(core: StudioCore, name: K, args: CoreArgs<K>): Result<CoreValue<K>> {
  return (core.call as (n: K, a: CoreArgs<K>) => Result<CoreValue<K>>)(name, args);
}

/** A core call whose failure is a programming error (wrong arguments): the fallback is used and logged. */
export function campCoreOr<K extends CoreFunctionName, F = CoreValue<K>>(
  core: StudioCore,
  name: K,
  args: CoreArgs<K>,
  fallback: F,
): CoreValue<K> | F {
  const answer = campCore(core, name, args);
  if (answer.ok) return answer.value;
  console.error(`[camps] ${name}: ${answer.error}`);
  return fallback;
}

/** The answer of a camp operation on the vault document. */
export type CampOpAnswer<Fields extends object = object> =
  | ({ ok: true; version: number } & Fields)
  | { ok: false; error: string; version?: number };

export type CampOpName = {
  [K in CoreFunctionName]: CoreValue<K> extends CampOpAnswer ? K : never;
}[CoreFunctionName];

/** Runs a camp operation on the vault; a dispatcher failure becomes an operation failure. */
export function campOp<K extends CampOpName>(core: StudioCore, name: K, args: CoreArgs<K>): CoreValue<K> | { ok: false; error: string } {
  const answer = campCore(core, name, args);
  return answer.ok ? answer.value : { ok: false, error: answer.error };
}
