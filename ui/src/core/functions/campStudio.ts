// Camp operations and selectors on the studio's vault (core/camps/camp_studio_functions.cpp).
// Operations answer {ok, error?, version, …}; selectors are cached per vault
// version when the call carries a `cacheTag` that changes with its runtimes.
import type {
  CampFormState,
  CampRuntime,
  CoachDraftContext,
  CoachMessage,
  CommerceSummary,
  DailyCampRow,
  EnrolledCamp,
  Entitlement,
  FormField,
  FormValue,
  PostCampReview,
  ReviewListEntry,
  SunburstData,
  Syllabus,
  WorkbenchDay,
  WorksArchive,
  BackendWork,
  CampWallCard,
  CampSubmission,
} from '../camps';
import { fn } from './signature';

type Op<Fields = unknown> = { ok: true; version: number } & Fields;
type OpAnswer<Fields = unknown> = Op<Fields> | { ok: false; error: string; version: number };
type Clock = { now: number; timezoneOffset: number; locale?: string };
type Tagged = { cacheTag?: number; locale?: string };
type Runtime = Partial<CampRuntime>;

export const campStudioFunctions = {
  updateCampDraft: fn<{ dayId: string; text: string }, OpAnswer>(),
  updateCampFormField: fn<{ dayId: string; field: string; value: FormValue | null }, OpAnswer>(),
  toggleCheckCriterion: fn<{ dayId: string; key: string }, OpAnswer<{ checked: boolean }>>(),
  applyLoadedCampDay: fn<
    { campId: string; dayIndex: number; fields: FormField[]; submission: CampSubmission | null; overwrite: boolean },
    OpAnswer<{ draft: string; formDraft: Record<string, FormValue>; revision: number }>
  >(),
  addCompletedCampDays: fn<{ campId: string; runtime: Runtime }, OpAnswer>(),
  recordCampDeliverable: fn<
    Clock & { campId: string; dayIndex: number; content: string; coachLetter?: string },
    OpAnswer<{ graduated: boolean; artifactId: string }>
  >(),
  applyCampSync: fn<
    Clock & { runtimes: Record<string, Runtime>; entitlements?: Record<string, Entitlement>; summary?: CommerceSummary | null },
    OpAnswer
  >(),
  enrollCampLocally: fn<{ campId: string; useCredit: boolean }, OpAnswer<{ added: boolean }>>(),
  addEnrolledCamp: fn<{ campId: string }, OpAnswer>(),
  setCampCommerce: fn<{ proPassActive?: boolean; campCreditsRemaining?: number }, OpAnswer>(),
  takePreCampBaseline: fn<{ campId: string; now: number; locale?: string }, OpAnswer<{ taken: boolean }>>(),
  completePostCampReview: fn<
    Clock & { reviewId: string; text: string; operationId: string },
    OpAnswer<{ review: PostCampReview }>
  >(),
  prepareCoachTurn: fn<
    {
      campId: string;
      dayIndex: number;
      fields: FormField[];
      attach: boolean;
      lessonActivityId?: string | number | null;
      consentedAt?: string;
    },
    OpAnswer<{ composed: string; redacted: string; draftContext: CoachDraftContext | null }>
  >(),
  appendCoachMessage: fn<{ campId: string; message: CoachMessage }, OpAnswer>(),
  removeCoachMessage: fn<{ campId: string; messageId: string }, OpAnswer>(),
  replaceCoachThread: fn<{ campId: string; messages: CoachMessage[] }, OpAnswer>(),
  setCoachThreadId: fn<{ campId: string; threadId: string | number | null }, OpAnswer>(),
  markCoachConsentsWithdrawn: fn<{ campId: string }, OpAnswer>(),

  campSyllabus: fn<Tagged & { campId: string; runtime?: Runtime }, Syllabus | null>(),
  campWorkbenchDay: fn<
    Tagged & { campId: string; dayIndex: number; runtime?: Runtime; mainland: boolean; hasAccess: boolean },
    WorkbenchDay | null
  >(),
  campFormState: fn<Tagged & { dayId: string; fields: FormField[]; full?: boolean }, CampFormState>(),
  campDaySunburst: fn<Tagged & { campId: string; runtime?: Runtime; preview?: boolean }, SunburstData | null>(),
  dailyCampRows: fn<Tagged & { runtimes: Record<string, Runtime>; dateKey: string; timezoneOffset: number }, DailyCampRow[]>(),
  postCampReviews: fn<
    Tagged & { todayKey: string; chosenId?: string; trackId?: string },
    { reviews: ReviewListEntry[]; selectedId: string | null }
  >(),
  campWall: fn<Tagged & { runtimes: Record<string, Runtime>; leadProgramSlug?: string }, CampWallCard[]>(),
  enrolledCamps: fn<Tagged & { runtimes: Record<string, Runtime> }, EnrolledCamp[]>(),
  worksArchive: fn<Tagged & { works: BackendWork[]; query?: string }, WorksArchive>(),
  campDayHandcardFor: fn<
    Tagged & {
      campId: string;
      dayIndex: number;
      runtime?: Runtime;
      mainland: boolean;
      hasAccess: boolean;
      labels: { graduatingArtifactLabel: string; lessonCoreModelLabel: string; selfCheckHeader: string };
    },
    { stem: string; content: string } | null
  >(),
  artifactHandcardFor: fn<{ artifactId: string }, { stem: string; content: string } | null>(),
  coachDraftPreview: fn<Tagged & { campId: string; dayIndex: number; fields: FormField[] }, { text: string; length: number }>(),
};
