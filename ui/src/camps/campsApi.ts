// The backend endpoints of camps, cohorts, submissions, works and the AI
// coach, and readers that accept only the shapes the screens rely on.
// Backend answers are outside input: anything of the wrong shape reads as
// absent, never as a crash.
import type {
  AccessCamp,
  BackendId,
  BackendWork,
  CampDayDocument,
  CampProgress,
  CampWorkspace,
  CommerceSummary,
  DirectoryCamp,
  Entitlement,
  SelectableCohort,
} from '../core/camps';

const segment = (id: BackendId) => encodeURIComponent(String(id));
const camp = (cohortId: BackendId) => `/api/mobile/v1/me/camps/${segment(cohortId)}`;

export const CAMP_PATHS = {
  commerceSummary: '/api/mobile/v1/commerce/catalog',
  redeemCampCredit: '/api/mobile/v1/me/membership/redeem-camp',
  redeemActivationCode: '/api/mobile/v1/activation-codes/redeem',
  access: '/api/mobile/v1/me/access',
  entitlements: '/api/mobile/v1/me/entitlements',
  cohorts: (entitlementId: BackendId) => `/api/mobile/v1/me/entitlements/${segment(entitlementId)}/cohorts`,
  selectCohort: (entitlementId: BackendId) => `/api/mobile/v1/me/entitlements/${segment(entitlementId)}/select-cohort`,
  directory: (brandParam: string) => `/api/mobile/v1/camps?catalog=${encodeURIComponent(brandParam || 'wexo')}`,
  workspace: (cohortId: BackendId) => `${camp(cohortId)}/workspace`,
  progress: (cohortId: BackendId) => `${camp(cohortId)}/progress`,
  day: (cohortId: BackendId, backendDay: number) => `${camp(cohortId)}/days/${segment(backendDay)}`,
  submissions: (cohortId: BackendId) => `${camp(cohortId)}/submissions`,
  revisions: (cohortId: BackendId, submissionId: BackendId) => `${camp(cohortId)}/submissions/${segment(submissionId)}/revisions`,
  supplement: (cohortId: BackendId, submissionId: BackendId) => `${camp(cohortId)}/submissions/${segment(submissionId)}/supplement`,
  feedbackRead: (cohortId: BackendId, feedbackId: BackendId) => `${camp(cohortId)}/feedback/${segment(feedbackId)}/read`,
  works: (limit: number, cursor?: string | null) =>
    `/api/mobile/v1/me/works?limit=${Math.min(50, Math.max(1, Math.trunc(limit)))}${cursor ? `&cursor=${encodeURIComponent(cursor)}` : ''}`,
  work: (recordKind: string, recordId: BackendId) =>
    `/api/mobile/v1/me/works/${encodeURIComponent(recordKind)}/${segment(recordId)}`,
};

export const COACH_PATHS = {
  threads: '/api/mobile/v1/ai-coach/threads',
  history: (threadId: BackendId, limit = 50) =>
    `/api/mobile/v1/ai-coach/threads/${segment(threadId)}/messages?limit=${Math.min(100, Math.max(1, Math.trunc(limit)))}`,
  send: (threadId: BackendId) => `/api/mobile/v1/ai-coach/threads/${segment(threadId)}/messages`,
  stop: (assistantMessageId: BackendId) => `/api/mobile/v1/ai-coach/messages/${segment(assistantMessageId)}/stop`,
  consents: (threadId: BackendId) => `/api/mobile/v1/ai-coach/threads/${segment(threadId)}/consents`,
  thread: (threadId: BackendId) => `/api/mobile/v1/ai-coach/threads/${segment(threadId)}`,
};

// --- readers ------------------------------------------------------------------------

type Json = unknown;

export const isRecord = (v: Json): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const recordOr = (v: Json): Record<string, unknown> => (isRecord(v) ? v : {});
const listOf = <T>(v: Json, keep: (e: unknown) => e is T): T[] => (Array.isArray(v) ? v.filter(keep) : []);
export const isId = (v: Json): v is BackendId => (typeof v === 'string' && v.trim() !== '') || (typeof v === 'number' && Number.isFinite(v));

/** A document answered either wrapped in its own name or bare. */
export function documentOf(data: Json, key: string): Record<string, unknown> {
  const outer = recordOr(data);
  return isRecord(outer[key]) ? (outer[key] as Record<string, unknown>) : outer;
}

export const readWorkspace = (data: Json) => documentOf(data, 'workspace') as CampWorkspace;
export const readProgress = (data: Json) => documentOf(data, 'progress') as CampProgress;
export const readDay = (data: Json) => documentOf(data, 'day') as CampDayDocument;

export function readAccess(data: Json): { camps: AccessCamp[]; scopes: unknown[] } {
  const access = documentOf(data, 'access');
  const ai = recordOr(access.ai);
  return {
    camps: listOf(access.camps, (e): e is AccessCamp => isRecord(e) && typeof e.programSlug === 'string'),
    scopes: Array.isArray(ai.scopes) ? ai.scopes : [],
  };
}

export const readEntitlements = (data: Json): Entitlement[] =>
  listOf(recordOr(data).entitlements, (e): e is Entitlement => isRecord(e) && typeof e.programSlug === 'string' && isId(e.id));

export const readCohorts = (data: Json): SelectableCohort[] =>
  listOf(recordOr(data).cohorts, (e): e is SelectableCohort => isRecord(e) && isId(e.cohortId));

export const readDirectory = (data: Json): DirectoryCamp[] =>
  listOf(recordOr(data).camps, (e): e is DirectoryCamp => isRecord(e) && typeof e.slug === 'string');

export function readCommerceSummary(data: Json): CommerceSummary {
  const d = documentOf(data, 'summary');
  const out: CommerceSummary = {};
  if (typeof d.isMember === 'boolean') out.isMember = d.isMember;
  if (typeof d.remainingCredits === 'number' && Number.isFinite(d.remainingCredits)) out.remainingCredits = d.remainingCredits;
  if (Array.isArray(d.ownedProgramSlugs)) out.ownedProgramSlugs = d.ownedProgramSlugs.filter((s): s is string => typeof s === 'string');
  if (typeof d.membershipValidUntil === 'string') out.membershipValidUntil = d.membershipValidUntil;
  return out;
}

export function readWorksPage(data: Json): { items: BackendWork[]; nextCursor: string | null } {
  const d = recordOr(data);
  return {
    items: listOf(d.items, (e): e is BackendWork => isRecord(e) && typeof e.recordKind === 'string' && isId(e.recordId)),
    nextCursor: typeof d.nextCursor === 'string' && d.nextCursor !== '' ? d.nextCursor : null,
  };
}

export interface WorkRevision {
  revisionId?: BackendId;
  revisionNumber?: number;
  createdAt?: string;
  formData?: Record<string, unknown>;
}
export interface WorkDetail {
  revisions: WorkRevision[];
  feedback: Array<{ feedbackId?: BackendId; learnerVisibleText?: string }>;
}

export function readWorkDetail(data: Json): WorkDetail {
  const d = recordOr(data);
  return {
    revisions: listOf(d.revisions, (e): e is WorkRevision => isRecord(e)),
    feedback: listOf(d.feedback, (e): e is { feedbackId?: BackendId; learnerVisibleText?: string } => isRecord(e)),
  };
}

/** The thread id of a created thread, as text. */
export function readThreadId(data: Json): string | null {
  const thread = recordOr(recordOr(data).thread);
  return isId(thread.id) ? String(thread.id) : null;
}
