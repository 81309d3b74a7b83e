// Redeeming against the reference backend, through the studio's own camp
// operations: activation codes that are valid, used, expired, revoked or
// unknown (each refusal in the words the learner sees), a membership credit
// unlocking a camp that the learner then joins, and the works archive
// reading the homework the learner submitted.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { referenceBackendBinary, startReferenceBackend, type ReferenceBackend } from '../../client/testing/referenceBackend';
import { campCoreOr } from '../../core/camps';
import { CAMP_PATHS, readWorksPage } from '../campsApi';
import { call, signedInStudio } from '../testing/backendHarness';

const CAMP = 'concise-expression-7d';
const { binary, required } = referenceBackendBinary();

/** The China calendar date `days` from now. */
const chinaDate = (days: number) => new Date(Date.now() + 8 * 3_600_000 + days * 86_400_000).toISOString().slice(0, 10);

describe.skipIf(!binary && !required)('redemption and works against the reference backend', () => {
  let backend: ReferenceBackend;

  beforeAll(async () => {
    if (!binary) throw new Error('the reference backend is not built');
    backend = await startReferenceBackend(binary);
  });
  afterAll(() => backend?.stop());

  const codes = async (body: Record<string, unknown>) =>
    ((await backend.control('POST', '/test-control/activation-codes', body)).codes as string[])[0];

  it('an activation code opens its camp once; used, expired, revoked and unknown codes are refused', async () => {
    const { h } = await signedInStudio(backend, 'redeem');
    try {
      const valid = await codes({ kind: 'camp', programSlug: CAMP });
      const expired = await codes({ kind: 'camp', programSlug: 'graceful-refusal-7d', expiresInDays: -1 });
      const revoked = await codes({ kind: 'camp', programSlug: 'graceful-refusal-7d' });
      await backend.control('POST', '/test-control/activation-codes/revoke', { code: revoked });

      // Typed in lower case with spaces, as read off a card.
      expect(await h.rt.ops.redeemActivationCode(` ${valid.toLowerCase().replaceAll('-', ' ')} `)).toEqual({ ok: true, campId: CAMP });
      expect(h.rt.state().features.camps.entitlementsBySlug[CAMP]).toBeDefined();

      const refused: Array<[string, string]> = [
        [valid, '该激活码已被使用。'],
        [expired, '该激活码已过期。'],
        [revoked, '该激活码已失效或被撤销。'],
        ['WXC-AAAA-BBBB-CCCC-DDDD', '激活码无效，请检查是否输入有误。'],
      ];
      for (const [code, error] of refused) {
        expect(await h.rt.ops.redeemActivationCode(code), code).toEqual({ ok: false, error });
      }
      expect(Object.keys(h.rt.state().features.camps.entitlementsBySlug)).toEqual([CAMP]);
    } finally {
      h.stop();
    }
  });

  it('a membership credit unlocks a camp the learner joins, and the submitted homework reads as a work', async () => {
    const { h, userId, token } = await signedInStudio(backend, 'member');
    try {
      await backend.control('POST', '/test-control/memberships', { userId });
      const cohort = (await backend.control('POST', '/test-control/cohorts', { programSlug: CAMP, startDate: chinaDate(-1) }))
        .cohort as { cohortId: string };

      const unlocked = await h.rt.ops.unlockCampDirect(CAMP, true);
      expect(unlocked).toMatchObject({ ok: true, needsCohortSelection: true });
      const catalog = await call(backend, 'GET', CAMP_PATHS.commerceSummary, undefined, token);
      expect(catalog.json).toMatchObject({ isMember: true, remainingCredits: 3 });
      const entitlements = await call(backend, 'GET', CAMP_PATHS.entitlements, undefined, token);
      expect(entitlements.json.entitlements).toEqual([expect.objectContaining({ programSlug: CAMP, source: 'membership_credit' })]);

      const entitlementId = unlocked.ok ? unlocked.entitlementId : undefined;
      expect(await h.rt.ops.confirmCampCohortSelection(CAMP, entitlementId!, cohort.cohortId)).toEqual({ ok: true });
      expect(h.rt.state().features.camps.accessBySlug[CAMP]).toMatchObject({ cohortId: cohort.cohortId });

      // Day 1 submitted (as from another device), then read by the archive.
      const workspace = await call(backend, 'GET', CAMP_PATHS.workspace(cohort.cohortId), undefined, token);
      const day1 = (workspace.json.workspace as { activities: Array<{ id: number }> }).activities[0];
      const answer = '我希望周五前拿到你的确认，因为下周一要交给客户；如果来不及，先告诉我哪一部分最难，我们一起缩小范围。';
      const sent = await call(
        backend,
        'POST',
        CAMP_PATHS.submissions(cohort.cohortId),
        { activityId: day1.id, formData: { response: answer, situation: '和同事约定交付时间', usedMove: '先说结论' }, submitNow: true },
        token,
      );
      expect(sent.status).toBe(200);
      const page = await h.rt.api(CAMP_PATHS.works(30), { auth: 'token' });
      expect(page.ok).toBe(true);
      const works = readWorksPage(page.ok ? page.data : null);
      expect(works.nextCursor).toBeNull();
      expect(works.items).toEqual([
        expect.objectContaining({ recordKind: 'online-camp-submission', recordId: sent.json.submissionId, situation: '和同事约定交付时间' }),
      ]);
      const archive = campCoreOr(h.rt.core, 'worksArchive', { works: works.items, query: '' }, { works: [], artifacts: [], count: 0 });
      expect(archive.count).toBe(1);
    } finally {
      h.stop();
    }
  });
});
