// Core functions of evidence sync on the studio's vault
// (core/shell/studio_sync_functions.cpp; argument shapes in
// core/shell/studio_sync.h).
import type { BatchAnswer, BatchBody, FlushBatch, KernelPatch, LearnerMap } from '../evidenceSync';
import type { EvidenceEvent } from '../learner';
import { fn, type NoArgs } from './signature';
import type { OperationAnswer } from './studio';

export const studioSyncFunctions = {
  studioEvidenceQueueLength: fn<NoArgs, number>(),
  studioEvidenceFlushPlan: fn<
    { withKernelPatch?: boolean; maxBatchEvents?: number },
    { batches: FlushBatch[]; queueLength: number }
  >(),
  studioEvidenceBatchBody: fn<{ batch: FlushBatch; kernelPatch?: KernelPatch; locale?: string; sendTime: number }, BatchBody>(),
  studioEvidenceBatchDone: fn<
    { batch: FlushBatch; response: BatchAnswer; now: number },
    OperationAnswer<{ removed: number; queueLength: number }>
  >(),
  studioApplyServerMap: fn<{ trackId?: string; map: LearnerMap; now: number }, OperationAnswer>(),
  studioMergeBackendKernel: fn<{ map?: unknown; tracksList?: unknown }, OperationAnswer<{ merged: boolean }>>(),
  studioBeginGuestHandover: fn<NoArgs, { isGuest: boolean; events: EvidenceEvent[] }>(),
  studioRecordGuestMigration: fn<{ targetAccountKey: string; keptEvents?: EvidenceEvent[] }, { recorded: boolean }>(),
  studioApplyGuestMigration: fn<NoArgs, { applied: boolean; version?: number }>(),
};
