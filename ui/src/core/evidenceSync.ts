// Records of evidence sync as the core answers them
// (core/engine/evidence_sync.h, guest_migration.h).
import type { EvidenceEvent, PersonKernel } from './learner';

/** One request of a flush: a track's events (in send order) and whether the kernel patch rides on it. */
export interface FlushBatch {
  trackId: string;
  operationIds: string[];
  carriesKernelPatch: boolean;
}

export type KernelPatch = Partial<Pick<PersonKernel, 'activeRoles' | 'mutedRoles' | 'primaryFocusTrackId'>>;

export interface WireEvent {
  operationId: string;
  eventKind: string;
  clientOffsetMs: number;
  [field: string]: unknown;
}

export interface BatchBody {
  trackId: string;
  locale: string;
  personKernelPatch?: KernelPatch;
  events: WireEvent[];
}

/** The backend's per-node summary; every value may be missing or null. */
export interface LearnerMap {
  trackId?: string;
  nodes?: unknown[];
  styles?: unknown[];
  summary?: { totalSwipes?: number; eventCount?: number };
  personKernel?: Partial<PersonKernel> | null;
}

/** The answer of POST /api/v2/evidence/batch as far as the client reads it. */
export interface BatchAnswer {
  updatedMap?: LearnerMap | null;
  acceptedOperationIds?: string[];
  [field: string]: unknown;
}

export interface GuestMigration {
  targetAccountKey?: string;
  remainingEvents: EvidenceEvent[];
  guestTrackStates: Record<string, unknown>;
  guestSwipes: unknown[];
  guestPersonKernel?: PersonKernel | null;
}
