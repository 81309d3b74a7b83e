// Track bundles, per-locale track views and the camp catalogue, answered by
// the core; every call answers a Result. The bundle is immutable, so it is
// fetched once per track and attached to each view here instead of crossing
// the boundary again on every locale change.
import type { StudioCore } from './studioCore';
import type { EditionProfile, Locale } from './editionProfile';
import type { TrackViewAnswer } from './functions/track';
import { mapResult, ok, type Result } from '../result';

export type I18nMap<T> = Record<string, T>;

export interface TrackRecord {
  id: string;
  slug: string;
  brandScope: 'wexo' | 'zentrova' | 'both' | string;
  sourceScope: string;
  metaDomain: 'WORK_BUSINESS' | 'TECHNICAL_CRAFT' | string;
  defaultLocale: string;
  supportedLocales: string[];
  catalogVersion: number;
  featureFlags: Record<string, unknown>;
  i18n: I18nMap<{ title?: string; subtitle?: string; tagline?: string }>;
}

export interface StyleDimension {
  id: string;
  code: string;
  sortOrder: number;
  i18n: I18nMap<{ title?: string; leftPole?: string; rightPole?: string; description?: string }>;
}

export interface Pillar {
  id: string;
  code: string;
  sortOrder: number;
  i18n: I18nMap<{ title?: string; shortTitle?: string; summary?: string }>;
}

export interface TrackNode {
  id: string;
  pillarId: string;
  code: string;
  sortOrder: number;
  roleScope: string;
  stakesLevel: string;
  sovereigntyTier: string;
  paradigmTtlDays: number;
  difficultyBand: number;
  prerequisiteNodeIds: string[];
  metaSkillTag: string;
  sourceChapterId?: string;
  i18n: I18nMap<{ title?: string; summary?: string; preBattleChecklist?: string[] }>;
  beliefCatalog: { tag: string; i18n: I18nMap<{ promptHint?: string; reframe?: string }> }[];
  trapCatalog: { tag: string; kind: 'trap' | 'omission' | string; i18n: I18nMap<{ label?: string; coachingTip?: string }> }[];
}

export type ExploreModality = 'binary_swipe' | 'spectrum_slider' | 'pairwise_duel';
export type SignalType = 'exposure' | 'confidence' | 'desire' | 'belief' | 'style';
export type QuestionKind = 'single_choice' | 'multi_choice' | 'fill_in_blank';

export interface DuelOption {
  cue: string;
  line: string;
}

export interface ExploreCard {
  id: string;
  nodeId: string;
  signalType: SignalType | string;
  modality: ExploreModality | string;
  polarity: 1 | -1;
  difficultyTier: number;
  isFirstActEligible: boolean;
  styleDimensionId: string | null;
  beliefTag: string | null;
  optionABeliefTag?: string | null;
  optionBBeliefTag?: string | null;
  origin: string;
  poolTier: string;
  i18n: I18nMap<{
    scenarioLine?: string;
    promptLine?: string;
    leftLabel?: string;
    rightLabel?: string;
    sliderStops?: string[];
    duelOptions?: { optionA: DuelOption; optionB: DuelOption };
  }>;
}

export interface ScoringSpec {
  singleChoice?: { credits: Record<string, number>; trapTags?: Record<string, string | null> };
  multiChoice?: {
    correctWeights: Record<string, number>;
    omissionTags?: Record<string, string | null>;
    distractorPenalties?: Record<string, number>;
    trapTags?: Record<string, string | null>;
  };
}

export interface QuizQuestion {
  id: string;
  nodeId: string;
  questionKind: QuestionKind | string;
  difficultyIrtB: number;
  discriminationIrtA: number;
  isRetestReserved: boolean;
  origin: string;
  i18n: I18nMap<{ stem?: string; options?: { id: string; text: string; taskFeedback: string }[] }>;
  scoringSpec: ScoringSpec;
}

export interface ProgramLink {
  programSlug: string;
  primaryNodeId: string;
  nodeWeights: Record<string, number>;
  tier: 'foundation' | 'advanced' | string;
  durationDays?: number;
  i18n: I18nMap<{ title?: string; subtitle?: string; deliverableName?: string }>;
}

export interface TrackBundle {
  schemaVersion: string;
  track: TrackRecord;
  styleDimensions: StyleDimension[];
  pillars: Pillar[];
  nodes: TrackNode[];
  exploreCards: ExploreCard[];
  quizQuestions: QuizQuestion[];
  programLinks: ProgramLink[];
  programsCurriculum?: Record<string, unknown>[];
}

export interface Axis {
  id: string;
  code: string;
  title: string;
  shortLabel: string;
  summary: string;
}

export interface SwipeCard {
  id: string;
  trackID: string;
  axisID: string;
  nodeId: string;
  signalType: SignalType | string;
  modality: ExploreModality;
  polarity: 1 | -1;
  difficultyTier: number;
  isFirstActEligible: boolean;
  styleDimensionId: string | null;
  beliefTag: string | null;
  optionABeliefTag: string | null;
  optionBBeliefTag: string | null;
  contextTag: string;
  situation: string;
  question: string;
  leftLabel: string;
  rightLabel: string;
  sliderStops?: string[];
  duelOptions?: { optionA: DuelOption; optionB: DuelOption };
}

export interface CheckOption {
  id: string;
  label: string;
  score: number;
  feedback: string;
}

export interface ScenarioCheck {
  id: string;
  trackID: string;
  axisID: string;
  nodeId: string;
  questionKind: QuestionKind;
  difficultyIrtB: number;
  discriminationIrtA: number;
  isRetestReserved: boolean;
  scenario: string;
  prompt: string;
  options: CheckOption[];
  scoringSpec: ScoringSpec;
  takeaway: string;
}

export interface CampDay {
  id: string;
  dayIndex: number;
  isFreePreview: boolean;
  title: string;
  coreIdea: string;
  microLesson: string;
  deliverableTitle: string;
  deliverablePrompt: string;
  deliverablePlaceholder: string;
  selfCheckCriteria: string[];
  aiSparringCapsules: string[];
}

export interface CampDefinition {
  id: string;
  trackID: string;
  groupName?: string;
  title: string;
  subtitle: string;
  tagline?: string;
  durationDays: number;
  dailyMinutes: number;
  price?: string;
  cardHook?: string;
  heroKicker?: string;
  instructor?: string;
  capacity?: string;
  targetAxisID: string;
  primaryNodeId: string;
  nodeWeights: Record<string, number>;
  tier: 'foundation' | 'advanced' | string;
  finalDeliverable: string;
  symbol: string;
  coverImage?: string;
  welcomeNote: string;
  sampleSlice?: { scenario: string; habitual: string; upgraded: string; coachTip: string };
  traps?: { code: string; title: string; body: string }[];
  suitableFor?: string;
  notSuitableFor?: string;
  faqs?: { q: string; a: string }[];
  days: CampDay[];
}

export interface TrackView {
  id: string;
  title: string;
  shortTitle: string;
  tagline: string;
  badgeSymbol: string;
  accentHex: string;
  metaDomain: string;
  bundle: TrackBundle;
  axes: Axis[];
  swipeDeck: SwipeCard[];
  scenarioChecks: ScenarioCheck[];
  bootcamps: CampDefinition[];
}

export interface EditionTracks {
  activeTrackId: string;
  tracks: TrackView[];
}

export interface NodeCopy {
  title: string;
  summary: string;
  preBattleChecklist: string[];
  coachingTip: string | null;
}

// One bundle per core and track id; bundles never change while the page runs.
const bundleCache = new WeakMap<StudioCore, Map<string, TrackBundle>>();

/** The normalised built-in bundle of a track (fetched once per core). */
export function trackBundle(core: StudioCore, trackId: string): Result<TrackBundle> {
  let perCore = bundleCache.get(core);
  if (!perCore) bundleCache.set(core, (perCore = new Map()));
  const cached = perCore.get(trackId);
  if (cached) return ok(cached);
  const result = core.call('trackBundle', { trackId });
  if (result.ok) perCore.set(trackId, result.value);
  return result;
}

function withBundle(core: StudioCore, view: TrackViewAnswer): Result<TrackView> {
  const bundle = trackBundle(core, view.id);
  return mapResult(bundle, (value) => ({ ...view, bundle: value }));
}

/** The view of a built-in track in a locale. */
export function buildTrackView(core: StudioCore, trackId: string, locale: string): Result<TrackView> {
  const view = core.call('buildTrackView', { trackId, locale, includeBundle: false });
  return view.ok ? withBundle(core, view.value) : view;
}

/**
 * The tracks an edition shows and the active one. Fails with "No canonical v3
 * tracks loaded in catalog." when the edition has none: the root stops there.
 */
export function tracksForEdition(
  core: StudioCore,
  profile: EditionProfile,
  locale: Locale | string,
  activeTrackId?: string,
): Result<EditionTracks> {
  const answer = core.call('tracksForEdition', { profile, locale, activeTrackId, includeBundle: false });
  if (!answer.ok) return answer;
  const tracks: TrackView[] = [];
  for (const view of answer.value.tracks) {
    const full = withBundle(core, view);
    if (!full.ok) return full;
    tracks.push(full.value);
  }
  return ok({ activeTrackId: answer.value.activeTrackId, tracks });
}

export const buildCampCatalogue = (core: StudioCore, trackId: string, locale: string) =>
  core.call('buildCampCatalogue', { trackId, locale });

export const nodeCopy = (core: StudioCore, trackId: string, nodeId: string, locale: string) =>
  core.call('nodeCopy', { trackId, nodeId, locale });

export const brandScope = (core: StudioCore, primaryTrackId?: string, trackIds?: string[]) =>
  core.call('brandScope', { primaryTrackId, trackIds });

export const normalizeLocale = (core: StudioCore, tag: string) => core.call('normalizeLocale', { tag });

/** The record of `i18n` for the locale through the shared fallback chain; null when it holds none. */
export const localizedText = <T extends object>(
  core: StudioCore,
  i18n: I18nMap<T>,
  locale: string,
  fallbackLocale?: string,
) => core.call('localizedText', { i18n, locale, fallbackLocale }) as Result<T | null>;

export const trackBadge = (core: StudioCore, trackId: string) => core.call('trackBadge', { trackId });
