// Core functions of evidence sync (core/engine/sync_functions.cpp): pure,
// records in and records out; the studio's own queue goes through
// ./studioSync.ts.
import type { BatchAnswer, BatchBody, FlushBatch, GuestMigration, KernelPatch, LearnerMap, WireEvent } from '../evidenceSync';
import type { EvidenceEvent, PersonKernel, TrackState } from '../learner';
import type { TrackBundle } from '../trackView';
import { fn } from './signature';

interface AccountParts {
  pendingEvidenceQueue: EvidenceEvent[];
  swipes: unknown[];
  v3TrackStates: Record<string, TrackState>;
  personKernel: PersonKernel | null;
}

export const syncFunctions = {
  wireEvidenceEvent: fn<{ event: EvidenceEvent; sendTime: number }, WireEvent>(),
  evidenceFlushPlan: fn<
    { events: EvidenceEvent[]; activeTrackId: string; withKernelPatch?: boolean; maxBatchEvents?: number },
    { batches: FlushBatch[] }
  >(),
  evidenceBatchBody: fn<
    { events: EvidenceEvent[]; batch: FlushBatch; kernelPatch?: KernelPatch; locale: string; sendTime: number },
    BatchBody
  >(),
  evidenceQueueAfterBatch: fn<
    { events: EvidenceEvent[]; sentOperationIds: string[]; response?: BatchAnswer },
    EvidenceEvent[]
  >(),
  applyServerMap: fn<
    { trackState?: TrackState; trackId?: string; map: LearnerMap; now: number; bundle?: TrackBundle },
    TrackState
  >(),
  mergeBackendKernel: fn<
    { personKernel?: PersonKernel; backendKernel: Partial<PersonKernel>; lockedTrackId?: string; activeTrackId: string },
    PersonKernel
  >(),
  guestEventsForAccount: fn<
    { guestEvents: EvidenceEvent[]; keptEvents: EvidenceEvent[]; mergeSucceeded: boolean },
    EvidenceEvent[]
  >(),
  guestHasProgress: fn<
    { keptEvents: EvidenceEvent[]; swipes: unknown[]; v3TrackStates: Record<string, TrackState> },
    boolean
  >(),
  applyGuestMigration: fn<{ account: Partial<AccountParts>; migration: GuestMigration }, AccountParts>(),
};
