// The camp part of `syncCloudNow`: commerce summary, camp directory, access
// and entitlements; then the workspace and progress of every cohort the
// learner holds; then the vault (enrolled camps, membership, finished days,
// graduations and check-ins).
import { campCoreOr, campOp, type CampRuntime } from '../core/camps';
import type { SyncStep } from '../shell/store/feature';
import {
  CAMP_PATHS,
  readAccess,
  readCommerceSummary,
  readDirectory,
  readEntitlements,
  readProgress,
  readWorkspace,
} from './campsApi';
import { campsSlice, localeOf, timezoneOffsetAt } from './campsRuntime';

export const campsSyncStep: SyncStep = {
  id: 'camps',
  phase: 'fetch',
  countsForOnline: true,
  async run(rt) {
    const [summaryAnswer, directoryAnswer, accessAnswer, entitlementsAnswer] = await Promise.all([
      rt.api(CAMP_PATHS.commerceSummary, { auth: 'token' }),
      rt.api(CAMP_PATHS.directory(rt.state().edition.brandParam), { auth: 'token' }),
      rt.api(CAMP_PATHS.access, { auth: 'token' }),
      rt.api(CAMP_PATHS.entitlements, { auth: 'token' }),
    ]);
    if (!summaryAnswer.ok && !accessAnswer.ok && !entitlementsAnswer.ok) return { ok: false };

    const slice = campsSlice(rt);
    const summary = summaryAnswer.ok ? readCommerceSummary(summaryAnswer.data) : null;
    const directory = directoryAnswer.ok ? readDirectory(directoryAnswer.data) : slice.directory;
    const access = accessAnswer.ok ? readAccess(accessAnswer.data) : null;
    const accessBySlug = access ? campCoreOr(rt.core, 'bestCampAccessBySlug', { records: access.camps }, {}) : slice.accessBySlug;
    const entitlementsBySlug = entitlementsAnswer.ok
      ? campCoreOr(rt.core, 'bestEntitlementsBySlug', { records: readEntitlements(entitlementsAnswer.data) }, {})
      : slice.entitlementsBySlug;

    const mapped = campCoreOr(
      rt.core,
      'campSyncCohortMap',
      { access: accessBySlug, entitlements: entitlementsBySlug, summary, directory },
      [],
    );
    const loaded = await Promise.all(
      mapped.map(async ({ campId, cohortId, programId }) => {
        const [workspace, progress] = await Promise.all([
          rt.api(CAMP_PATHS.workspace(cohortId), { auth: 'token' }),
          rt.api(CAMP_PATHS.progress(cohortId), { auth: 'token' }),
        ]);
        if (!workspace.ok || !progress.ok) return null;
        return { campId, cohortId, programId, workspace: readWorkspace(workspace.data), progress: readProgress(progress.data) };
      }),
    );

    return {
      ok: true,
      apply: () => {
        rt.setSlice('camps', (current) => {
          const campEnrollments = { ...current.campEnrollments };
          for (const fresh of loaded) {
            if (!fresh) continue;
            const previous = campEnrollments[fresh.campId];
            const runtime: CampRuntime = {
              ...fresh,
              programId: fresh.programId ?? null,
              day: previous && String(previous.cohortId) === String(fresh.cohortId) ? previous.day : null,
            };
            campEnrollments[fresh.campId] = runtime;
          }
          return {
            directory,
            commerceSummary: summary ?? current.commerceSummary,
            accessBySlug,
            entitlementsBySlug,
            lastAccessFetchAt: accessAnswer.ok || entitlementsAnswer.ok ? rt.now() : current.lastAccessFetchAt,
            aiCoachQuotas: access
              ? campCoreOr(rt.core, 'mergeAiQuotas', { quotas: current.aiCoachQuotas, scopes: access.scopes }, current.aiCoachQuotas)
              : current.aiCoachQuotas,
            campEnrollments,
            runtimeTag: current.runtimeTag + 1,
          };
        });
        const session = rt.state().session;
        if (summary?.membershipValidUntil && session) {
          rt.set({ session: { ...session, membershipValidUntil: summary.membershipValidUntil } });
        }
        const now = rt.now();
        campOp(rt.core, 'applyCampSync', {
          runtimes: campsSlice(rt).campEnrollments,
          entitlements: entitlementsBySlug,
          summary,
          now,
          timezoneOffset: timezoneOffsetAt(now),
          locale: localeOf(rt),
        });
        rt.commitVault();
      },
    };
  },
};
