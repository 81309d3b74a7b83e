// Core functions of the discover workspace: the explore feed and its act
// (core/engine/explore_functions.cpp), node checks (check_functions.cpp), the
// growth map (growth_map_functions.cpp) and their selectors on the studio's
// state (core/shell/discover_studio_functions.cpp).
import type {
  ActCompleteCard,
  ActCompleteCardArgs,
  ActInsight,
  AnswerCard,
  AnswerRecord,
  BookTocView,
  CheckAction,
  CheckOverview,
  CheckSession,
  CheckStart,
  DwellEvent,
  DwellTracker,
  ExploreFeed,
  FeelJudgmentBar,
  GraduationSummary,
  GrowthMapContent,
  GrowthMapModel,
  LeanGrowthMap,
  MapArgs,
  QuestionReview,
  RankedCamp,
  RevealPlan,
  ViewArgs,
} from '../discover';
import type { PersonKernel, QuizAnswer, QuizScene, TrackState } from '../learner';
import type { CampDefinition, TrackBundle } from '../trackView';
import { fn } from './signature';

/** A bundle given as data, or a built-in one by track id ("communication" when neither). */
type BundleChoice = { bundle?: TrackBundle; trackId?: string };
type LearnerInputs = BundleChoice & { trackState?: TrackState; personKernel?: PersonKernel; locale?: string; now: number };
type MapInputs = LearnerInputs & {
  bootcamps?: CampDefinition[];
  artifacts?: object[];
  enrolledCampIds?: string[];
  compareSnapshotId?: string | null;
};

export const exploreFunctions = {
  computeExploreFeed: fn<LearnerInputs & { actor?: string }, Omit<ExploreFeed, 'header' | 'counter' | 'actKey' | 'actNumber'>>(),
  cardArt: fn<{ trackId: string; pillarCode: string; scenario?: string; prompt?: string }, string | null>(),
  cardRevealPlan: fn<{ scenario: string; prompt: string }, RevealPlan>(),
  revealedChars: fn<{ elapsedMs: number; durationMs: number; length: number }, number>(),
  sliderPosition: fn<{ x: number; left: number; width: number }, { position: number; stopIndex: number }>(),
  sliderStopIndex: fn<{ position: number }, number>(),
  dwellStep: fn<{ tracker?: DwellTracker; event: DwellEvent; now: number }, DwellTracker>(),
  dwellRead: fn<{ tracker: DwellTracker; now: number }, { activeDwellMs: number; afkCount: number; postAfkMs: number | null }>(),
  choiceLabel: fn<{ card: AnswerCard; rawU: number; locale?: string }, string>(),
  exploreAnswerRecord: fn<
    { card: AnswerCard; directionLabel: string; rawU: number; activeDwellMs: number; locale?: string },
    AnswerRecord
  >(),
  actKey: fn<{ trackId: string; currentActIndex: number }, string>(),
  actInsightDue: fn<{ actTargetCount: number; records: AnswerRecord[]; alreadyRequested?: boolean }, boolean>(),
  readActInsight: fn<{ data: unknown }, ActInsight | null>(),
  actCompleteCard: fn<ActCompleteCardArgs, ActCompleteCard>(),
  actCounter: fn<{ target: number; count: number; complete: boolean }, string>(),
};

export const checkFunctions = {
  selectCheckQuestions: fn<BundleChoice & { trackState?: TrackState; nodeId: string; scene?: QuizScene }, string[]>(),
  resolveCheckScene: fn<{ requestedScene?: QuizScene; judged: boolean }, QuizScene>(),
  resolveCalibrationTarget: fn<MapInputs & { id: string }, { nodeId: string; axisId: string; scene: QuizScene } | null>(),
  checkSessionStep: fn<{ session?: CheckSession; action: CheckAction }, CheckSession>(),
  reanchorStops: fn<{ locale?: string }, { value: number; caption: string }[]>(),
  checkReview: fn<BundleChoice & { questionIds: string[]; answers: QuizAnswer[]; locale?: string }, QuestionReview[]>(),
  graduationSummary: fn<{ trackState?: TrackState; nodeId: string }, GraduationSummary>(),
  checkOverview: fn<MapInputs & { calibratingNodeId?: string; calibratingAxisId?: string }, CheckOverview>(),
};

export const growthMapFunctions = {
  buildGrowthMap: fn<MapInputs, GrowthMapModel>(),
  rankCamps: fn<Omit<MapInputs, 'artifacts'>, RankedCamp[]>(),
  feelJudgmentBar: fn<{ feel?: number; judgment?: number; compare?: number; locale?: string }, FeelJudgmentBar>(),
  growthMapBookView: fn<{ sources?: unknown[]; multiTrack?: boolean }, BookTocView>(),
};

export const discoverStudioFunctions = {
  studioExploreFeed: fn<ViewArgs & { actor?: string }, ExploreFeed>(),
  studioGrowthMap: fn<MapArgs, LeanGrowthMap>(),
  studioGrowthMapContent: fn<{ locale?: string }, GrowthMapContent>(),
  studioCheckStart: fn<ViewArgs & { nodeId: string; scene?: QuizScene }, CheckStart>(),
  studioCalibrationTarget: fn<ViewArgs & { id: string }, { nodeId: string; axisId: string; scene: QuizScene } | null>(),
  studioCheckOverview: fn<
    ViewArgs & { calibratingNodeId?: string | null; calibratingAxisId?: string | null },
    CheckOverview
  >(),
  studioCheckReview: fn<{ questionIds: string[]; answers: QuizAnswer[]; locale?: string }, QuestionReview[]>(),
  studioGraduationSummary: fn<{ nodeId: string }, GraduationSummary>(),
};
