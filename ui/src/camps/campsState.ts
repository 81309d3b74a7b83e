// The app root's camp state outside the vault: what the backend said about
// access, entitlements and each enrolled camp, the day errors, the AI quotas
// and the coach reply being streamed. Joined to the root through the
// feature slice "camps" (see ../shell/store/feature.ts).
import type {
  AccessCamp,
  AiQuotas,
  CampRuntime,
  CommerceSummary,
  DirectoryCamp,
  Entitlement,
  LessonReference,
} from '../core/camps';

export interface StreamingCoachReply {
  campId: string;
  text: string;
  assistantMessageId: number | null;
  aiContentLabel: string;
  lessonReferences: LessonReference[];
}

export interface CampsSlice {
  accessBySlug: Record<string, AccessCamp>;
  entitlementsBySlug: Record<string, Entitlement>;
  /** Epoch ms of the last access or entitlement fetch that succeeded (0: never). */
  lastAccessFetchAt: number;
  directory: DirectoryCamp[] | null;
  commerceSummary: CommerceSummary | null;
  campEnrollments: Record<string, CampRuntime>;
  /** Changes with every runtime change: the cache tag of the core's camp selectors. */
  runtimeTag: number;
  campDayErrors: Record<string, string>;
  aiCoachQuotas: AiQuotas;
  streamingCoachReply: StreamingCoachReply | null;
}

export const initialCampsSlice = (): CampsSlice => ({
  accessBySlug: {},
  entitlementsBySlug: {},
  lastAccessFetchAt: 0,
  directory: null,
  commerceSummary: null,
  campEnrollments: {},
  runtimeTag: 0,
  campDayErrors: {},
  aiCoachQuotas: {},
  streamingCoachReply: null,
});

declare module '../shell/store/feature' {
  interface FeatureSlices {
    camps: CampsSlice;
  }
}
