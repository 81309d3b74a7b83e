// A signed-in day on the mainland edition against the reference backend:
// the day's plan comes from the backend's growth plan service, completions
// are stored there (or kept on the device when the backend fails), and a
// second device shows the same day. Skipped only when the backend is not
// built and the run does not require it (a bare `npx vitest`).
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { referenceBackendBinary, startReferenceBackend, type ReferenceBackend } from '../../client/testing/referenceBackend';
import type { GrowthDay, GrowthRecord } from '../../core/dailyGrowth';
import type { Harness } from '../../shell/testing/studioHarness';
import { backendGet, backendStudios, signIn } from '../testing/backendStudios';
import { GROWTH_PATHS, localDateKey } from './dailyGrowthFeature';

const { binary, required } = referenceBackendBinary();

let backend: ReferenceBackend;
const devices = backendStudios(() => backend);

// Local noon: the same calendar day on this machine and on the backend's
// edition calendar (UTC+8) for every time zone from UTC−4 to UTC+8.
const NOON = new Date(2026, 11, 15, 12).getTime();

function growthDay(h: Harness): GrowthDay {
  const today = localDateKey(h.rt);
  const day = h.rt.core.call('studioGrowthDay', { dateKey: today, todayKey: today, backendEdition: true });
  if (!day.ok) throw new Error(day.error);
  return day.value;
}

const historyOf = (h: Harness) =>
  backendGet<{ items: GrowthRecord[] }>(backend, h, GROWTH_PATHS.history, { token: h.rt.state().session?.accessToken ?? '' });

describe.skipIf(!binary && !required)('daily growth against the reference backend', () => {
  beforeAll(async () => {
    if (!binary) throw new Error('The reference backend is not built (build/native/devserver/studio-devserver).');
    backend = await startReferenceBackend(binary);
    // The backend's clock reads the same instant as the studios'.
    await backend.control('POST', '/test-control/clock', { offsetMs: NOON - Date.now() });
  }, 60_000);
  afterAll(async () => {
    await backend?.stop();
  });
  afterEach(async () => {
    devices.closeAll();
    await backend?.control('DELETE', '/test-control/faults');
  });

  it('stores the day on the account and shows it on a second device', async () => {
    const first = await devices.studio({ now: NOON });
    const email = await devices.newAccount(first);
    await signIn(first, email);
    const today = localDateKey(first.rt);

    // The sync brought today's plan: its tasks replace the local ones.
    const planned = growthDay(first);
    expect(planned).toMatchObject({ backendMode: true, mode: 'backend' });
    const reading = planned.reading!;
    const writing = planned.writing!;
    expect(reading.id).toMatch(/^comm\.[a-z]+\.\d+\.read$/);

    expect(await first.rt.ops.saveGrowthReadingChoice(today, reading.id, 1)).toEqual({ ok: true, syncedToCloud: true });
    expect(await first.rt.ops.saveGrowthWritingTask(today, writing.id, writing.saveTitle, '先给结论，再给两个选项。')).toEqual({
      ok: true,
      syncedToCloud: true,
    });
    expect(growthDay(first).progress).toMatchObject({ readingDone: true, writingDone: true });

    // The backend cannot store the note: it is kept on this device instead.
    await backend.control('POST', '/test-control/faults', { route: '/api/mobile/v1/growth/plans/{planId}/records', status: 503, times: 1 });
    expect(await first.rt.ops.saveDailyGrowthNote(today, '今天开会先说了结论。')).toEqual({ ok: true, syncedToCloud: false });
    expect(first.rt.vault.value('dailyNotes')).toEqual({ [today]: '今天开会先说了结论。' });

    const stored = (await historyOf(first)).items;
    expect(stored.map((r) => r.kind).sort()).toEqual(['expression', 'reading']);
    devices.close(first);

    // Another device: the same day, answered, and the text can be revised there.
    const second = await devices.studio({ now: NOON });
    await signIn(second, email);
    const seen = growthDay(second);
    expect(seen.reading).toMatchObject({ id: reading.id, chosenIndex: 1 });
    expect(seen.writing).toMatchObject({ id: writing.id, savedText: '先给结论，再给两个选项。' });
    expect(second.rt.vault.value('completedSprintDates')).toEqual([today]);

    expect(await second.rt.ops.saveGrowthWritingTask(today, writing.id, writing.saveTitle, '先给结论。')).toEqual({
      ok: true,
      syncedToCloud: true,
    });
    const revised = (await historyOf(second)).items.find((r) => r.kind === 'expression');
    expect(revised).toMatchObject({ text: '先给结论。', revision: 2 });
  });
});
