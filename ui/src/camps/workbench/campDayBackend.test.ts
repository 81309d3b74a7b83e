// A camp day against the reference backend: the cohort's workspace loads,
// the draft goes to the cloud, a write from another device is a conflict that
// keeps the learner's text, the day is submitted and the coach's letter comes
// back; once every day is in, the learner graduates.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { FormField } from '../../core/camps';
import type { Harness } from '../../shell/testing/studioHarness';
import { referenceBackendBinary, startReferenceBackend, type ReferenceBackend } from '../../client/testing/referenceBackend';
import { call, signedInStudio } from '../testing/backendHarness';

const CAMP = 'concise-expression-7d';
const DAYS = 7;
const DAY_MS = 86_400_000;
const { binary, required } = referenceBackendBinary();

/** Today's date in China time, where cohort days begin. */
const chinaDate = (now: number) => new Date(now + 8 * 3_600_000).toISOString().slice(0, 10);

describe.skipIf(!binary && !required)('a camp day against the reference backend', () => {
  let backend: ReferenceBackend;

  beforeAll(async () => {
    if (!binary) throw new Error('the reference backend is not built');
    backend = await startReferenceBackend(binary);
  });
  afterAll(() => backend?.stop());

  const runtime = (h: Harness) => h.rt.state().features.camps.campEnrollments[CAMP];

  /** Answers every field of the loaded day, long enough for a reviewed letter. */
  function answerDay(h: Harness, day: number, text: string) {
    const fields = (runtime(h)?.day?.activity?.formSchema?.fields ?? []) as FormField[];
    const dayId = `${CAMP}-d${String(day).padStart(2, '0')}`;
    h.rt.ops.updateCampDraft(dayId, text);
    for (const field of fields) {
      if (field.type === 'text' || field.type === 'textarea' || field.type === undefined) {
        h.rt.ops.updateCampFormField(dayId, field.name, text);
      }
    }
    return dayId;
  }

  it('saves, meets a conflict without losing the text, submits, reads the letter and graduates', async () => {
    const start = Date.now();
    const cohort = (await call(backend, 'POST', '/test-control/cohorts', { programSlug: CAMP, startDate: chinaDate(start) })).json
      .cohort as { cohortId: number };
    const { h, userId, token } = await signedInStudio(backend, 'day');
    try {
      await call(backend, 'POST', '/test-control/grants', { userId, programSlug: CAMP, cohortId: cohort.cohortId });
      // News of the enrollment arrives with the next sync, as after a purchase.
      await h.rt.ops.syncCloudNow();
      expect(await h.rt.ops.ensureCampAccess(CAMP)).toEqual({ ok: true });
      expect(runtime(h).cohortId).toBe(cohort.cohortId);
      expect(h.rt.ops.openBootcampWorkbench(CAMP)).toEqual({ ok: true });
      expect(h.rt.state().activeDayIndex).toBe(1);
      expect(await h.rt.ops.refreshCampDay(CAMP, 1)).toMatchObject({ ok: true });
      expect(runtime(h).day?.allowed).toBe(true);

      const words = '周三前我会把方案发给你：先给结论，再列两个可选的下一步，最后写清楚我需要你在周二前拍板哪一项，这样我们都不用反复确认。';
      const dayId = answerDay(h, 1, words);
      expect(await h.rt.ops.saveCampDraftCloud(CAMP, 1)).toMatchObject({ ok: true });

      // Another device writes the same day: this device's next save is a conflict and keeps its text.
      const saved = runtime(h).day?.submission;
      expect(saved?.id).toBeDefined();
      const other = await call(
        backend,
        'POST',
        `/api/mobile/v1/me/camps/${cohort.cohortId}/submissions`,
        {
          activityId: runtime(h).day?.activity?.id,
          expectedRevision: saved?.currentRevision ?? saved?.revision,
          formData: { ...(h.rt.vault.value('campFormDrafts' as never) as Record<string, object>)?.[dayId], reflection: '另一台设备' },
          submitNow: false,
        },
        token,
      );
      expect(other.status).toBe(200);
      const conflicted = await h.rt.ops.saveCampDraftCloud(CAMP, 1);
      expect(conflicted).toMatchObject({ ok: false, conflict: true });
      expect((h.rt.vault.value('campDrafts' as never) as Record<string, string>)[dayId]).toBe(words);

      // The learner keeps this device's text: the day reloads the server's revision without overwriting the draft.
      expect(await h.rt.ops.refreshCampDay(CAMP, 1, { overwriteLocalDraft: false })).toMatchObject({ ok: true });
      expect((h.rt.vault.value('campDrafts' as never) as Record<string, string>)[dayId]).toBe(words);
      const shipped = await h.rt.ops.shipCampDayDeliverable(CAMP, 1);
      expect(shipped).toMatchObject({ ok: true });
      expect(await h.rt.ops.refreshCampDay(CAMP, 1)).toMatchObject({ ok: true });
      const letter = runtime(h).day?.feedback;
      expect(letter?.learnerVisibleText).toBeTruthy();
      expect(await h.rt.ops.markCampFeedbackAsRead(CAMP, letter!.id!)).toEqual({ ok: true });

      // The cohort's last day has opened: the remaining days go in and the learner graduates.
      await call(backend, 'POST', '/test-control/clock', { offsetMs: DAYS * DAY_MS });
      h.clock.now = start + DAYS * DAY_MS;
      let graduated = false;
      for (let day = 2; day <= DAYS; day++) {
        expect(await h.rt.ops.refreshCampDay(CAMP, day)).toMatchObject({ ok: true });
        answerDay(h, day, words);
        const result = await h.rt.ops.shipCampDayDeliverable(CAMP, day);
        expect(result).toMatchObject({ ok: true });
        graduated = graduated || (result.ok && result.graduated === true);
      }
      expect(graduated).toBe(true);
      // A week on, the studio has refreshed its token.
      const fresh = h.rt.state().session?.accessToken;
      const progress = await call(backend, 'GET', `/api/mobile/v1/me/camps/${cohort.cohortId}/progress`, undefined, fresh);
      expect(progress.json.progress).toMatchObject({ allActivitiesSubmitted: true, enrollmentStatus: 'completed' });
      // Every day's work is a deliverable in the vault's archive.
      expect((h.rt.vault.value('artifacts' as never) as unknown[]).length).toBeGreaterThanOrEqual(DAYS);
    } finally {
      await call(backend, 'POST', '/test-control/clock', { offsetMs: 0 });
      h.stop();
    }
  });
});
