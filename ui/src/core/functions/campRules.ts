// Core functions of the camp rules that need no vault (core/camps/camp_rule_functions.cpp).
// A camp is given as `camp`, or as `campId` (+ `trackId`, `locale`) of a built-in track.
import type { CampDefinition } from '../trackView';
import type {
  AccessCamp,
  AccessCandidates,
  CampActivity,
  CampArtifact,
  CampRuntime,
  CampSubmission,
  CohortCandidate,
  CommerceSummary,
  DailyCampRow,
  DirectoryCamp,
  EnrolledCamp,
  Entitlement,
  FormDraft,
  FormField,
  FormValidation,
  FormValue,
  PostCampReview,
  ReviewListEntry,
  SunburstData,
  Syllabus,
  WorkbenchDay,
  WorksArchive,
  BackendWork,
  CampWallCard,
  PreSubmitTip,
} from '../camps';
import type { Commerce } from '../editionProfile';
import { fn } from './signature';

type CampRef = { camp: CampDefinition } | { campId: string; trackId?: string; locale?: string };
type FormArgs = { fields: FormField[] | null; mainText: string; formDraft: FormDraft };
type VaultParts = Record<string, unknown>;
type ClockArgs = { now: number; timezoneOffset: number; locale?: string };
type Runtime = Partial<CampRuntime>;

export const campRuleFunctions = {
  campFormRules: fn<
    FormArgs,
    {
      primaryField: string | null;
      hasAnyText: boolean;
      isComplete: boolean;
      composedText: string;
      activeBranchField: string | null;
      draftFormData: Record<string, FormValue>;
    }
  >(),
  validateCampForm: fn<FormArgs, FormValidation>(),
  extractCampFormText: fn<{ fields: FormField[]; formData: Record<string, unknown> }, string | null>(),

  campPrice: fn<{ commerce: Commerce | Record<string, unknown>; durationDays: number; proPassActive: boolean }, string>(),
  bestCampAccessBySlug: fn<{ current?: Record<string, AccessCamp>; records: unknown }, Record<string, AccessCamp>>(),
  bestEntitlementsBySlug: fn<{ current?: Record<string, Entitlement>; records: unknown }, Record<string, Entitlement>>(),
  campAccessNeedsRefetch: fn<
    { campId: string; access: Record<string, AccessCamp>; entitlements: Record<string, Entitlement>; lastFetchAt: number; now: number },
    boolean
  >(),
  campAccessCandidates: fn<
    { campId: string; access: Record<string, AccessCamp>; entitlements: Record<string, Entitlement> },
    AccessCandidates
  >(),
  campDirectoryCandidates: fn<
    { campId: string; directory: DirectoryCamp[]; tried: Array<string | number> },
    { found: boolean; programId: string | number | null; candidates: CohortCandidate[] }
  >(),
  campSyncCohortMap: fn<
    {
      access: Record<string, AccessCamp>;
      entitlements: Record<string, Entitlement>;
      summary?: CommerceSummary | null;
      directory?: DirectoryCamp[] | null;
    },
    Array<CohortCandidate & { campId: string }>
  >(),
  syncEnrolledCampIds: fn<
    { enrolled: string[]; ownedSlugs: string[]; runtimeCampIds: string[]; entitlements: Record<string, Entitlement> },
    string[]
  >(),

  campDayNumbering: fn<CampRef & { runtime?: Runtime }, { zeroBased: boolean; dayCount: number; loadingDayCount: number }>(),
  campResumeDay: fn<CampRef & { runtime?: Runtime; completedDayIds: string[] }, number>(),
  completedDaysFromWorkspace: fn<CampRef & { runtime: Runtime }, string[]>(),
  campDayStage: fn<{ activity?: CampActivity; locallyDone?: boolean; draft?: string; formDraft?: FormDraft }, number>(),
  mergeLoadedDayDrafts: fn<
    { fields: FormField[]; submission: CampSubmission; localDraft: string | null; localForm: FormDraft | null; overwrite: boolean },
    { draft: string; formDraft: FormDraft; revision: number }
  >(),
  campSyllabusOf: fn<CampRef & { runtime?: Runtime; vault: VaultParts }, Syllabus>(),
  campWorkbenchDayOf: fn<
    CampRef & { runtime?: Runtime; vault: VaultParts; dayIndex: number; mainland?: boolean; hasAccess?: boolean; locale?: string },
    WorkbenchDay
  >(),
  campSunburst: fn<
    CampRef & {
      days: Array<{ dayIndex: number; title: string; stage: number; locked?: boolean }>;
      preview?: boolean;
      locale?: string;
      stageSizes?: number[];
    },
    SunburstData
  >(),

  campDeliverableChanges: fn<
    CampRef & ClockArgs & { vault: VaultParts; dayIndex: number; content: string; coachLetter?: string },
    VaultParts
  >(),
  campGraduationChanges: fn<
    ClockArgs & { vault: VaultParts; catalogue: CampDefinition[]; lastSubmittedAt: Record<string, string> },
    VaultParts
  >(),
  postCampReviewChanges: fn<
    ClockArgs & { vault: VaultParts; reviewId: string; reflection: string },
    { ok: boolean; error?: string; changes?: VaultParts; review?: PostCampReview }
  >(),

  dailyCampRowsOf: fn<
    { catalogue: CampDefinition[]; vault: VaultParts; runtimes: Record<string, Runtime>; dateKey: string; timezoneOffset: number },
    DailyCampRow[]
  >(),
  postCampReviewListOf: fn<
    { vault: VaultParts; trackId: string; todayKey: string; chosenId?: string },
    { reviews: ReviewListEntry[]; selectedId: string | null }
  >(),
  campWallOf: fn<
    { catalogue: CampDefinition[]; vault: VaultParts; runtimes: Record<string, Runtime>; leadProgramSlug?: string },
    CampWallCard[]
  >(),
  enrolledCampsOf: fn<{ catalogue: CampDefinition[]; vault: VaultParts; runtimes: Record<string, Runtime> }, EnrolledCamp[]>(),
  worksArchiveOf: fn<
    { works: BackendWork[]; artifacts: CampArtifact[]; catalogue: CampDefinition[]; query?: string },
    WorksArchive
  >(),

  campDurationLabel: fn<{ durationDays: number; dailyMinutes: number; locale: string }, string>(),
  campDayLabel: fn<{ dayIndex: number; locale: string }, string>(),

  campDayHandcard: fn<
    {
      campTitle: string;
      lessonTitle: string;
      finalDeliverable: string;
      coreIdea: string;
      cardName: string;
      answer: string;
      tips: Array<Pick<PreSubmitTip, 'title' | 'body' | 'checked'>>;
      labels: { graduatingArtifactLabel: string; lessonCoreModelLabel: string; selfCheckHeader: string };
    },
    string
  >(),
  artifactHandcard: fn<{ title: string; content: string }, string>(),
};
