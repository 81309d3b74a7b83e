// Core functions of daily growth and private source import on the studio's
// vault (core/shell/studio_growth_functions.cpp; argument shapes in
// core/shell/studio_growth.h). Selectors are cached per vault version.
import type {
  ByodSource,
  DailyPracticePlan,
  GrowthDay,
  GrowthPlanView,
  GrowthRecord,
  GrowthRecordItem,
  GrowthRecordRequest,
  GrowthWeek,
  ImportRequest,
} from '../dailyGrowth';
import { fn } from './signature';
import type { OperationAnswer } from './studio';

/** What the day, week and records views depend on beside the vault. */
export interface GrowthDayArgs {
  dateKey: string;
  todayKey: string;
  /** JavaScript's getTimezoneOffset() of the day. */
  timezoneOffset?: number;
  /** The mainland edition with a signed-in account. */
  backendEdition?: boolean;
  /** Today's backend plan is being requested. */
  planPending?: boolean;
  enrolledCamps?: number;
  campsDoneToday?: number;
  locale?: string;
  /** With a time, the day's focus reads the growth map at that time. */
  now?: number;
}

export const studioGrowthFunctions = {
  studioDailyPlan: fn<{ now: number; locale?: string }, DailyPracticePlan>(),
  studioGrowthDay: fn<GrowthDayArgs, GrowthDay>(),
  studioGrowthWeek: fn<GrowthDayArgs, GrowthWeek>(),
  studioGrowthRecords: fn<{ backendMode: boolean; limit?: number }, GrowthRecordItem[]>(),
  studioGrowthRecordRequest: fn<
    { dateKey: string; kind: GrowthRecord['kind']; taskId?: string; choiceIndex?: number; text?: string; operationId: string },
    GrowthRecordRequest | null
  >(),
  studioGrowthPlanView: fn<{ dateKey: string }, GrowthPlanView | null>(),
  studioGrowthTodayPlanRequest: fn<{ operationId: string }, { operationId: string; preferredDirectionId?: string }>(),

  saveGrowthLocal: fn<
    {
      kind: GrowthRecord['kind'];
      dateKey: string;
      taskId?: string;
      choiceIndex?: number;
      text?: string;
      title?: string;
      axisId?: string;
      locale?: string;
      now: number;
    },
    OperationAnswer<{ syncedToCloud: false }>
  >(),
  setPreferredGrowthAxisId: fn<{ axisId: string | null }, OperationAnswer>(),
  openDailyMicroPractice: fn<{ nodeId?: string }, OperationAnswer<{ axisId?: string }>>(),
  growthCachePlanView: fn<{ view: unknown; now: number }, OperationAnswer<{ localDate: string }>>(),
  growthSetHistory: fn<{ items: unknown[]; now: number }, OperationAnswer<{ count: number }>>(),
  growthApplyRecordResult: fn<
    { dateKey?: string; record: unknown; progress?: unknown; title?: string; now: number },
    OperationAnswer<{ syncedToCloud: true }>
  >(),
  dailyPlanSetBackend: fn<{ plan: unknown }, OperationAnswer>(),
  importByodSourcePreview: fn<ImportRequest & { backendAnswer?: unknown; now: number }, OperationAnswer<{ source: ByodSource }>>(),
};
