// Camp access against the reference backend: what the server answers for
// access, entitlements, the directory and an entitlement's cohorts is read by
// the UI's readers and the core's access rules, and the cohort picker's choice
// is the one the server enrolls.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { referenceBackendBinary, startReferenceBackend, type ReferenceBackend } from '../../client/testing/referenceBackend';
import { call, signedInStudio } from '../testing/backendHarness';

const CAMP = 'concise-expression-7d';
const { binary, required } = referenceBackendBinary();

describe.skipIf(!binary && !required)('camp access against the reference backend', () => {
  let backend: ReferenceBackend;

  beforeAll(async () => {
    if (!binary) throw new Error('the reference backend is not built');
    backend = await startReferenceBackend(binary);
  });
  afterAll(() => backend?.stop());

  it('an entitlement without a cohort asks for one; the chosen cohort is the one the server enrolls', async () => {
    const { h, userId, token } = await signedInStudio(backend, 'access');
    try {
      expect((await call(backend, 'POST', '/test-control/grants', { userId, programSlug: CAMP })).status).toBe(201);

      const unlocked = await h.rt.ops.unlockCampDirect(CAMP, false);
      expect(unlocked).toMatchObject({ ok: true, needsCohortSelection: true });
      const entitlementId = unlocked.ok ? unlocked.entitlementId : undefined;
      expect(entitlementId).toBeDefined();
      expect(h.rt.state().features.camps.entitlementsBySlug[CAMP]).toBeDefined();

      // The server's cohorts read as selectable ones, soonest first.
      const listed = await h.rt.ops.fetchSelectableCohortsForCamp(entitlementId!);
      expect(listed.ok).toBe(true);
      const cohorts = listed.ok ? listed.cohorts : [];
      expect(cohorts.length).toBeGreaterThan(0);
      const open = cohorts.find((c) => c.admissionStatus === 'open');
      expect(open).toBeDefined();

      await h.rt.ops.confirmCampCohortSelection(CAMP, entitlementId!, open!.cohortId);
      const access = await call(backend, 'GET', '/api/mobile/v1/me/access', undefined, token);
      const camps = (access.json.access as { camps: Array<{ programSlug: string; cohortId: unknown }> }).camps;
      expect(camps).toEqual([expect.objectContaining({ programSlug: CAMP, cohortId: open!.cohortId })]);
      // The sync after the choice read the server's access into the camp's cache.
      expect(h.rt.state().features.camps.accessBySlug[CAMP]).toMatchObject({ cohortId: open!.cohortId });
    } finally {
      h.stop();
    }
  });

  it('an account without any right to the camp is told so, and nothing is enrolled', async () => {
    const { h } = await signedInStudio(backend, 'no-access');
    try {
      const result = await h.rt.ops.ensureCampAccess(CAMP);
      expect(result.ok).toBe(false);
      expect(!result.ok && result.error.length).toBeGreaterThan(0);
      expect(h.rt.state().features.camps.campEnrollments[CAMP]).toBeUndefined();
    } finally {
      h.stop();
    }
  });
});
