// Core functions of daily growth and private source import
// (core/engine/growth_functions.cpp): pure, records in and records out.
import type {
  ByodSource,
  DailyPracticePlan,
  DayTasks,
  DetectedChapter,
  GrowthAxis,
  GrowthDay,
  GrowthLog,
  GrowthPlanView,
  GrowthRecord,
  GrowthRecordItem,
  GrowthRecordRequest,
  GrowthWeek,
  ImportRequest,
  LibrarySourceBody,
} from '../dailyGrowth';
import type { PersonKernel, TrackState } from '../learner';
import type { TrackBundle } from '../trackView';
import { fn } from './signature';

/** One track: a bundle document, or a built-in track by id ("communication" when neither). */
type TrackChoice = { bundle?: TrackBundle; trackId?: string };
type AxisSources = { locale?: string; mapPillars?: unknown[]; swipes?: unknown[]; quizScores?: Record<string, number> };
type GrowthSources = {
  growthRecords?: Record<string, unknown>;
  dailyNotes?: Record<string, string>;
  completedSprintDates?: string[];
  growthHistory?: GrowthRecord[];
};

export const growthFunctions = {
  buildDailyPlan: fn<
    {
      bundles?: Record<string, TrackBundle>;
      trackIds?: string[];
      primaryTrackId: string;
      trackStates?: Record<string, TrackState>;
      personKernel?: PersonKernel;
      enrolledCampIds?: string[];
      locale: string;
      now: number;
    },
    DailyPracticePlan
  >(),
  growthAxes: fn<TrackChoice & AxisSources, { axes: GrowthAxis[]; priorityAxisId: string | null }>(),
  growthLocalTasks: fn<TrackChoice & AxisSources & { axisId: string; dateKey: string }, DayTasks | null>(),
  growthPlanView: fn<{ view: unknown }, (GrowthPlanView & { tasks: DayTasks | null }) | null>(),
  growthDay: fn<
    TrackChoice &
      AxisSources &
      GrowthSources & {
        dateKey: string;
        todayKey?: string;
        timezoneOffset?: number;
        preferredAxisId?: string;
        planView?: unknown;
        backendEdition?: boolean;
        planPending?: boolean;
        enrolledCamps?: number;
        campsDoneToday?: number;
      },
    GrowthDay
  >(),
  growthWeek: fn<GrowthSources & { dateKey: string; todayKey: string; todayDone?: boolean }, GrowthWeek>(),
  growthRecordsList: fn<GrowthSources & { backendMode: boolean; limit?: number }, GrowthRecordItem[]>(),
  growthSaveLocal: fn<
    {
      log: Partial<GrowthLog>;
      kind: GrowthRecord['kind'];
      dateKey: string;
      taskId?: string;
      choiceIndex?: number;
      text?: string;
      title?: string;
      axisId?: string;
      trackId?: string;
      locale?: string;
      now: number;
    },
    { ok: true; log: GrowthLog } | { ok: false; error: string }
  >(),
  growthApplyRecord: fn<{ log: Partial<GrowthLog>; record: unknown; title?: string; now: number }, GrowthLog>(),
  growthRecordRequest: fn<
    {
      planView: unknown;
      dateKey: string;
      kind: GrowthRecord['kind'];
      taskId?: string;
      choiceIndex?: number;
      text?: string;
      operationId: string;
    },
    GrowthRecordRequest | null
  >(),
  byodDetectChapters: fn<{ excerpt: string; locale: string }, DetectedChapter[]>(),
  byodTextProblem: fn<{ text: string; locale: string }, string | null>(),
  byodImportRequest: fn<ImportRequest, { ok: true; body: LibrarySourceBody } | { ok: false; error: string }>(),
  byodLocalSource: fn<ImportRequest & { now: number }, ByodSource>(),
  byodMapBackendSource: fn<ImportRequest & { answer: unknown; now: number }, ByodSource | null>(),
};
