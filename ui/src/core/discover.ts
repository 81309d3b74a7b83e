// The discover workspace's records and the calls the screens make: the
// explore feed and its act, node checks, and the growth map model. The
// `studio*` functions read the studio's active track (cached per vault
// version in the core: pass the `now` captured when the version last moved);
// the argument and value types of every function are in ./functions/discover.ts.
import type { QuizAnswer, QuizScene } from './learner';
import type { Result } from '../result';
import type { StudioCore } from './studioCore';

// --- explore feed -----------------------------------------------------------

export type ActKind = 'first_act_5' | 'standard_10';

export interface FeedCard {
  id: string;
  nodeId: string;
  axisId: string;
  modality: 'binary_swipe' | 'spectrum_slider' | 'pairwise_duel';
  signalType: string;
  /** Duels only: option B is shown on top for this learner. */
  duelFlipped?: boolean;
  /** The header picture, or null for a plain header. */
  art: string | null;
}

export interface MirrorReveal {
  actNumber: number;
  litNodeCount: number;
  visibleNodeCount: number;
}

export interface ExploreHeader {
  answeredCount: number;
  deckSize: number;
  litCount: number;
  checkedCount: number;
  activeCount: number;
}

export interface ExploreFeed {
  actKind: ActKind;
  actTargetCount: number;
  cards: FeedCard[];
  requiresRoleCapsule: boolean;
  mirrorReveal: MirrorReveal | null;
  header: ExploreHeader;
  /** "03/10" */
  counter: string;
  /** "<trackId>:act-<n>" */
  actKey: string;
  actNumber: number;
}

export interface ViewArgs {
  locale: string;
  now: number;
}


/** One answer of the current act, kept in memory for the act insight. */
export interface AnswerRecord {
  cardId: string;
  directionLabel: string;
  promptLine: string;
  choiceLabel: string;
  rawU: number;
  activeDwellMs: number;
  modality: string;
}

/** The swipe-deck fields an answer record reads. */
export interface AnswerCard {
  id: string;
  modality: string;
  question: string;
  leftLabel: string;
  rightLabel: string;
  duelOptions?: { optionA: { cue: string }; optionB: { cue: string } };
}



export interface ActInsight {
  insight: string;
  source: string;
  aiContentLabel: string;
}

export interface ActCompleteCardArgs {
  actKind: ActKind;
  actNumber: number;
  actKey: string;
  trackId: string;
  locale: string;
  illuminatedCount: number;
  litNodeTitles: string[];
  records: AnswerRecord[];
  insight: (ActInsight & { actKey: string }) | null;
  rolesConfirmed: boolean;
  requiresRoleCapsule: boolean;
  rolePickerSkipped: boolean;
}

export interface ActCompleteCard {
  badge: string;
  heading: string;
  insight: { text: string; aiContentLabel: string | null };
  pills: string[];
  showRolePicker: boolean;
  rolePrompt: string;
}


// --- dwell, reveal and slider ---------------------------------------------------

export interface DwellTracker {
  segmentStartMs: number;
  accumulatedActiveMs: number;
  lastInteractionMs: number;
  isAfkPaused: boolean;
  afkCount: number;
  postAfkStartMs: number | null;
  postAfkAccumMs: number;
}
export type DwellEvent = 'start' | 'tick' | 'interaction' | 'blur' | 'hidden' | 'focus' | 'visible';



export interface RevealPlan {
  totalMs: number;
  pauseMs: number;
  scenarioMs: number;
  promptMs: number;
  scenarioChars: number;
  promptChars: number;
  tickMs: number;
}


// --- checks ------------------------------------------------------------------------

export interface CheckStart {
  nodeId: string | null;
  axisId: string | null;
  scene: QuizScene;
  questionIds: string[];
}


export interface CheckOverviewPillar {
  id: string;
  title: string;
  shortTitle: string;
  checked: number;
  total: number;
  nextNodeId: string | null;
  isCore: boolean;
  nodeIds: string[];
}
export interface CheckOverview {
  initialNodeId: string | null;
  initialPillarId: string | null;
  leadPillarId: string | null;
  pillars: CheckOverviewPillar[];
  completedPillarIds: string[];
}

export type CheckStage = 'overview' | 'active' | 'reanchor' | 'result';
export interface CheckSessionQuestion {
  id: string;
  kind: string;
  optionIds: string[];
}
export interface CheckSession {
  nodeId: string | null;
  scene: QuizScene;
  stage: CheckStage;
  index: number;
  questions: CheckSessionQuestion[];
  answers: Record<string, string[]>;
  selection: string[];
  reanchorValue: number | null;
  submitRequested: boolean;
}
export type CheckAction =
  | { type: 'start'; nodeId: string; scene: QuizScene; questions: CheckSessionQuestion[] }
  | { type: 'select'; optionId: string }
  | { type: 'key'; key: string }
  | { type: 'confirm' }
  | { type: 'reanchor'; value: number }
  | { type: 'submit' }
  | { type: 'submitted' }
  | { type: 'failed' }
  | { type: 'overview' };


export const sessionAnswers = (session: CheckSession): QuizAnswer[] =>
  session.questions
    .filter((q) => session.answers[q.id]?.length)
    .map((q) => ({ questionId: q.id, selectedOptionIds: session.answers[q.id] }));


export interface ReviewOption {
  id: string;
  letter: string;
  label: string;
  status: 'hit' | 'missed' | 'trap';
  statusText: string;
  feedback: string;
}
export interface QuestionReview {
  questionId: string;
  number: number;
  kindLabel: string;
  prompt: string;
  score: number;
  badge: { tone: 'strong' | 'partial' | 'edge'; text: string };
  options: ReviewOption[];
  takeaway: string;
}

export interface GraduationSummary {
  beforePct: number | null;
  afterPct: number | null;
  beforeText: string | null;
  afterText: string | null;
  deltaText: string | null;
}

// --- growth map ----------------------------------------------------------------------

export type ContrastBridge = 'unexplored' | 'uncalibrated' | 'high_leverage_gap' | 'strength_above_feel' | 'steady_alignment';
export type FogCell = 'muted' | 'unexplored' | 'mastered' | 'active_gap';

export interface FeelJudgmentBar {
  feelPct: number | null;
  judgmentPct: number | null;
  comparePct: number | null;
  span: { fromPct: number; toPct: number; tone: 'feel' | 'judgment' | 'neutral' } | null;
  compareSpan: { fromPct: number; toPct: number } | null;
  caption: string | null;
}

export interface MountedProgram {
  programSlug: string;
  title: string;
  subtitle: string;
  deliverableName: string;
  tier: 'foundation' | 'advanced' | string;
  durationDays: number;
  isCrossNode: boolean;
  foundationAlreadySolid: boolean;
  unlockedByPrerequisite: boolean;
  enrolled: boolean;
}

export interface ShippedArtifact {
  id: string;
  campId?: string;
  nodeId?: string;
  title?: string;
  initialDraft?: string;
  content?: string;
  coachLetter?: string;
  [key: string]: unknown;
}

export interface MapNode {
  id: string;
  pillarId: string;
  title: string;
  summary: string;
  isMuted: boolean;
  feelScore: number | null;
  judgmentScore: number | null;
  baselineJudgmentScore: number | null;
  compareJudgmentScore: number | null;
  confidenceTier: 'unexplored' | 'provisional' | 'established';
  fogCell: FogCell;
  contrastBridge: ContrastBridge;
  quizCount: number;
  realityWinsCount: number;
  campWantedVoted: boolean;
  actionEvidenceCount: number;
  topWatershedTrapLabel: string | null;
  topBeliefReframe: { promptHint: string; reframe: string } | null;
  mountedPrograms: MountedProgram[];
  shippedArtifacts: ShippedArtifact[];
  communityWantCount: number;
  scrutabilitySummary: string;
  priorityScore: number;
  bar: FeelJudgmentBar;
  sourceChapterId?: string;
}

export interface PillarCopy {
  shortSummary: string;
  overview: string;
  impactHeading: string;
  happinessAndSuccessImpact: { title: string; detail: string }[];
  exploreCtaLabel: string;
}

export interface MapPillar {
  id: string;
  code: string;
  title: string;
  shortTitle: string;
  summary: string;
  exploredCount: number;
  totalCount: number;
  feelScore: number | null;
  judgmentScore: number | null;
  baselineJudgmentScore: number | null;
  compareJudgmentScore: number | null;
  contrastBridge: ContrastBridge;
  bar: FeelJudgmentBar;
  copy: PillarCopy;
}

export interface NextStepLead {
  nodeId: string;
  nodeTitle: string;
  pillarId: string;
  reason: string;
  primaryCtaKind: 'calibrate_60s' | 'open_bootcamp' | 'daily_micro_practice';
  primaryProgramSlug: string | null;
  primaryProgramTitle: string | null;
  needsCalibrationFirst: boolean;
}

export interface CampSummary {
  id: string;
  title: string;
  subtitle?: string;
  finalDeliverable?: string;
  durationDays?: number;
  tier?: string;
  targetAxisID?: string;
  primaryNodeId?: string;
  coverImage?: string;
}

export interface RankedCamp {
  program: CampSummary;
  score: number;
  primaryNodeId: string;
  primaryNodeTitle: string;
  moneySavingShieldTriggered: boolean;
  reasonTag: string;
}

export interface RoseCell {
  nodeId: string;
  title: string;
  startDeg: number;
  endDeg: number;
  innerRadius: number;
  outerRadius: number;
  tone: 'judged' | 'felt_low' | 'felt' | 'touched' | 'untouched';
}

export interface RoseSector {
  pillarId: string;
  startDeg: number;
  endDeg: number;
  midDeg: number;
  feelInsetDeg: number;
  judgmentInsetDeg: number;
  label: string;
  labelRadius: number;
  feelRadius: number | null;
  judgmentRadius: number | null;
  linkTone: 'feel' | 'judgment' | null;
  compareRadius: number | null;
  baselineRadius: number | null;
  cells: RoseCell[];
}

export interface RoseLayout {
  sectors: RoseSector[];
  innerRadius: number;
  outerRadius: number;
  guides: number[];
  centre: { value: string; caption: string };
}

export interface StyleLean {
  id: string;
  title: string;
  leftPole: string;
  rightPole: string;
  description: string;
  position: number | null;
}

export interface BeliefInsight {
  nodeId: string;
  nodeTitle: string;
  promptHint: string;
  reframe: string;
  isTechnicalMisconception: boolean;
}

export interface TrackSnapshotSummary {
  id: string;
  label?: string;
  kind?: string;
  campId?: string;
  createdAt?: string;
}

export interface GrowthMapModel {
  trackId: string;
  pillars: MapPillar[];
  nodes: MapNode[];
  nextStepLead: NextStepLead | null;
  styles: StyleLean[];
  topBeliefInsights: BeliefInsight[];
  snapshots: TrackSnapshotSummary[];
  illuminatedNodeCount: number;
  calibratedNodeCount: number;
  totalActiveNodeCount: number;
  matchedCamp: CampSummary | null;
  rankedCamps: RankedCamp[];
  styleCardUnlocked: boolean;
  concernsCardUnlocked: boolean;
  strengthNodes: { nodeId: string; title: string; kind: 'strength_above_feel' | 'mastered' }[];
  statusLine: string;
  overviewCard: { title: string; body: string; hint: string };
  rose: RoseLayout;
}


/** The map's "By Book TOC" view: the newest private source, its compiled nodes by chapter. */
export interface BookTocView {
  available: boolean;
  source: {
    id: string;
    title: string;
    ephemeralMemoryOnly: boolean;
    nodeCount: number;
    /** Chapters holding compiled nodes, in the source's order; a last one with an empty id holds nodes of unlisted chapters. */
    chapters: { id: string; title: string; pageRange: string; nodes: { id: string; title: string; summary: string; sourceSpan: string }[] }[];
  } | null;
}


// The studio sends the model after every answer without the texts that depend
// on the content and the locale only; those come once per locale and are
// joined back here, so screens always see the whole `GrowthMapModel`.

type LeanProgram = Pick<MountedProgram, 'programSlug' | 'foundationAlreadySolid' | 'unlockedByPrerequisite' | 'enrolled'>;
type LeanNode = Omit<MapNode, 'title' | 'summary' | 'topBeliefReframe' | 'mountedPrograms'> & {
  topBeliefTag: string | null;
  mountedPrograms: LeanProgram[];
};
type LeanPillar = Omit<MapPillar, 'code' | 'title' | 'shortTitle' | 'summary' | 'copy'>;
type LeanRoseSector = Omit<RoseSector, 'label' | 'cells'> & { cells: Omit<RoseCell, 'title'>[] };

export interface LeanGrowthMap
  extends Omit<GrowthMapModel, 'nodes' | 'pillars' | 'styles' | 'matchedCamp' | 'rankedCamps' | 'rose'> {
  nodes: LeanNode[];
  pillars: LeanPillar[];
  styles: { id: string; position: number | null }[];
  matchedCamp: { id: string } | null;
  rankedCamps: (Omit<RankedCamp, 'program'> & { program: { id: string } })[];
  rose: Omit<RoseLayout, 'sectors'> & { sectors: LeanRoseSector[] };
}

type ProgramTexts = Omit<MountedProgram, 'programSlug' | 'foundationAlreadySolid' | 'unlockedByPrerequisite' | 'enrolled'>;

export interface GrowthMapContent {
  nodes: Record<
    string,
    { title: string; summary: string; beliefs: Record<string, { promptHint: string; reframe: string }>; programs: Record<string, ProgramTexts> }
  >;
  pillars: Record<string, { code: string; title: string; shortTitle: string; summary: string; label: string; copy: PillarCopy }>;
  camps: Record<string, CampSummary>;
  styles: Record<string, { title: string; leftPole: string; rightPole: string; description: string }>;
}



const unknownProgram = (slug: string): ProgramTexts => ({
  title: slug,
  subtitle: '',
  deliverableName: '',
  tier: 'foundation',
  durationDays: 0,
  isCrossNode: false,
});

const EMPTY_COPY: PillarCopy = { shortSummary: '', overview: '', impactHeading: '', happinessAndSuccessImpact: [], exploreCtaLabel: '' };

/** The whole model from its lean form and the content; ids without content keep their id as title. */
export function joinGrowthMap(lean: LeanGrowthMap, content: GrowthMapContent): GrowthMapModel {
  const camp = (id: string): CampSummary => content.camps[id] ?? { id, title: id };
  const nodes = lean.nodes.map(({ topBeliefTag, mountedPrograms, ...node }): MapNode => {
    const text = content.nodes[node.id];
    return {
      ...node,
      title: text?.title ?? node.id,
      summary: text?.summary ?? '',
      topBeliefReframe: (topBeliefTag && text?.beliefs[topBeliefTag]) || null,
      mountedPrograms: mountedPrograms.map((p) => ({
        ...(text?.programs[p.programSlug] ?? unknownProgram(p.programSlug)),
        ...p,
      })),
    };
  });
  const pillars = lean.pillars.map((p): MapPillar => {
    const text = content.pillars[p.id];
    return {
      ...p,
      code: text?.code ?? p.id,
      title: text?.title ?? p.id,
      shortTitle: text?.shortTitle ?? p.id,
      summary: text?.summary ?? '',
      copy: text?.copy ?? EMPTY_COPY,
    };
  });
  return {
    ...lean,
    nodes,
    pillars,
    styles: lean.styles.map((s) => ({ ...(content.styles[s.id] ?? { title: s.id, leftPole: '', rightPole: '', description: '' }), ...s })),
    matchedCamp: lean.matchedCamp ? camp(lean.matchedCamp.id) : null,
    rankedCamps: lean.rankedCamps.map((r) => ({ ...r, program: camp(r.program.id) })),
    rose: {
      ...lean.rose,
      sectors: lean.rose.sectors.map((s) => ({
        ...s,
        label: content.pillars[s.pillarId]?.label ?? s.pillarId,
        cells: s.cells.map((c) => ({ ...c, title: content.nodes[c.nodeId]?.title ?? c.nodeId })),
      })),
    },
  };
}

// --- calls --------------------------------------------------------------------------

export type MapArgs = ViewArgs & { compareSnapshotId?: string | null; extraEnrolledCampIds?: string[] };

export const studioExploreFeed = (core: StudioCore, args: ViewArgs & { actor: string }) => core.call('studioExploreFeed', args);
export const studioGrowthMapLean = (core: StudioCore, args: MapArgs) => core.call('studioGrowthMap', args);
export const studioGrowthMapContent = (core: StudioCore, locale: string) => core.call('studioGrowthMapContent', { locale });

/** The studio's map, joined with its content (read once per locale by the caller's cache). */
export function studioGrowthMap(core: StudioCore, args: MapArgs, content: GrowthMapContent): Result<GrowthMapModel> {
  const lean = studioGrowthMapLean(core, args);
  return lean.ok ? { ok: true, value: joinGrowthMap(lean.value, content) } : lean;
}

export const studioCheckStart = (core: StudioCore, args: ViewArgs & { nodeId: string; scene?: QuizScene }) =>
  core.call('studioCheckStart', args);
export const studioCalibrationTarget = (core: StudioCore, args: ViewArgs & { id: string }) =>
  core.call('studioCalibrationTarget', args);
export const studioCheckOverview = (
  core: StudioCore,
  args: ViewArgs & { calibratingNodeId?: string | null; calibratingAxisId?: string | null },
) => core.call('studioCheckOverview', args);
export const studioCheckReview = (core: StudioCore, args: { questionIds: string[]; answers: QuizAnswer[]; locale: string }) =>
  core.call('studioCheckReview', args);
export const studioGraduationSummary = (core: StudioCore, nodeId: string) => core.call('studioGraduationSummary', { nodeId });

export const checkSessionStep = (core: StudioCore, session: CheckSession | null, action: CheckAction) =>
  core.call('checkSessionStep', session ? { session, action } : { action });
export const reanchorStops = (core: StudioCore, locale: string) => core.call('reanchorStops', { locale });

export const dwellStep = (core: StudioCore, tracker: DwellTracker | null, event: DwellEvent, now: number) =>
  core.call('dwellStep', tracker ? { tracker, event, now } : { event, now });
export const dwellRead = (core: StudioCore, tracker: DwellTracker, now: number) => core.call('dwellRead', { tracker, now });
export const cardRevealPlan = (core: StudioCore, scenario: string, prompt: string) =>
  core.call('cardRevealPlan', { scenario, prompt });
export const sliderPosition = (core: StudioCore, x: number, left: number, width: number) =>
  core.call('sliderPosition', { x, left, width });

export const exploreAnswerRecord = (
  core: StudioCore,
  args: { card: AnswerCard; directionLabel: string; rawU: number; activeDwellMs: number; locale: string },
) => core.call('exploreAnswerRecord', args);
export const actInsightDue = (core: StudioCore, actTargetCount: number, records: AnswerRecord[], alreadyRequested: boolean) =>
  core.call('actInsightDue', { actTargetCount, records, alreadyRequested });
export const readActInsight = (core: StudioCore, data: unknown) => core.call('readActInsight', { data });
export const actCompleteCard = (core: StudioCore, args: ActCompleteCardArgs) => core.call('actCompleteCard', args);
export const growthMapBookView = (core: StudioCore, sources: unknown[], multiTrack: boolean) =>
  core.call('growthMapBookView', { sources, multiTrack });
