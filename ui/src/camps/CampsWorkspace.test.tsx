// The camps workspace in jsdom with the real core, the real app root and a
// fake cohort backend: the enrollment page and its activation code, the
// workbench's editor with its vault writes, cloud autosave, conflicts and
// ⌘Enter, and the coach drawer's single-turn consent.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { json } from '../client/testing/fakeTransport';
import { TOGGLE_AI_COACH_EVENT } from '../shell/commands/commandRegistry';
import type { StudioRuntime } from '../shell/store/feature';
import { StudioProvider } from '../shell/store/StudioProvider';
import { studioFeatures } from '../shell/store/studioFeatures';
import { createHarness, LINUX, settled, type Harness } from '../shell/testing/studioHarness';
import CampsWorkspace from './CampsWorkspace';
import { fakeCampBackend, type FakeCampBackend } from './testing/fakeCampBackend';

const CAMP = 'concise-expression-7d';
const DAY1 = `${CAMP}-d01`;
const session = {
  id: 'u1',
  email: 'u1@example.com',
  displayName: 'U1',
  avatarPreset: 'pine',
  accessToken: 'access-1',
  refreshToken: 'refresh-1',
  accessTokenExpiresAt: '2030-01-01T00:00:00Z',
};

// Whole-screen journeys in jsdom take a few seconds each.
vi.setConfig({ testTimeout: 30_000 });

let h: Harness;
let backend: FakeCampBackend;
afterEach(() => {
  cleanup();
  h?.stop();
});

async function renderCamps(setup: (b: FakeCampBackend) => void): Promise<StudioRuntime> {
  h = await createHarness({ session });
  backend = fakeCampBackend(h.transport, () => h.clock.now);
  setup(backend);
  let runtime: StudioRuntime | undefined;
  render(
    <StudioProvider core={h.core} edition={h.edition} platformInfo={LINUX} features={studioFeatures} onReady={(rt) => (runtime = rt)}>
      <CampsWorkspace />
    </StudioProvider>,
  );
  await waitFor(() => expect(runtime).toBeDefined());
  await settled({ ...h, rt: runtime! });
  await waitFor(() => expect(runtime!.state().cloudSyncStatus).toBe('synced'));
  act(() => runtime!.set({ activeTab: 'camps', activeCampId: CAMP, activeDayIndex: 1 }));
  return runtime!;
}

const drafts = (rt: StudioRuntime) => rt.vault.value('campDrafts') as Record<string, string>;

describe('the workbench', () => {
  const enrolled = (b: FakeCampBackend) => {
    b.addCamp({ slug: CAMP, cohortId: 11, unlockedThrough: 2 });
    b.access = [{ programSlug: CAMP, cohortId: 11 }];
  };

  it('writes the draft into the vault after a pause, saves it to the cloud and submits with Ctrl+Enter', async () => {
    const rt = await renderCamps(enrolled);
    const editor = await screen.findByRole('textbox', { name: '写下你的真实表达' });
    await screen.findByText('卡 1');
    await userEvent.type(editor, '先说结论');
    expect(drafts(rt)?.[DAY1]).not.toBe('先说结论');
    await waitFor(() => expect(drafts(rt)[DAY1]).toBe('先说结论'));
    // The cloud draft follows 1800 ms after the last change.
    await waitFor(() => expect(h.transport.to('/api/mobile/v1/me/camps/11/submissions')).toHaveLength(1), { timeout: 3000 });
    expect(h.transport.to('/api/mobile/v1/me/camps/11/submissions')[0].json).toMatchObject({ submitNow: false, formData: { reflection: '先说结论' } });
    await screen.findByText('● 云端已同步');

    fireEvent.keyDown(editor, { key: 'Enter', ctrlKey: true });
    await screen.findByText('今日作业已提交，进度与成长地图已同步。', {}, { timeout: 5000 });
    expect(screen.getByText('第 1 天作业已提交。随时可以修改，或直接进入下一天练习。')).toBeTruthy();
    expect((rt.vault.value('completedDayIds') as string[])).toContain(DAY1);
  });

  it('shows a cloud draft conflict with both ways out, and keeps the text', async () => {
    const rt = await renderCamps(enrolled);
    const editor = await screen.findByRole('textbox', { name: '写下你的真实表达' });
    await screen.findByText('卡 1');
    backend.camps.get('11')!.submissions.set(1, { id: 's1', status: 'draft', revision: 5, formData: { reflection: '别处的版本' } });
    await userEvent.type(editor, '本机版本');
    await userEvent.click(screen.getByRole('button', { name: '存云草稿' }));
    const banner = await screen.findByRole('alert', { name: '检测到云端草稿多端版本冲突（HTTP 409）' });
    expect(drafts(rt)[DAY1]).toBe('本机版本');
    await userEvent.click(within(banner).getByRole('button', { name: '保留本地内容并覆盖云端' }));
    await screen.findByText('已保留本地内容并同步至云端最新版本。');
    expect(backend.camps.get('11')!.submissions.get(1)!.formData).toEqual({ reflection: '本机版本' });
  });

  it('the coach drawer offers the draft for one turn only, with its redacted preview', async () => {
    await renderCamps(enrolled);
    const editor = await screen.findByRole('textbox', { name: '写下你的真实表达' });
    act(() => {
      window.dispatchEvent(new Event(TOGGLE_AI_COACH_EVENT));
    });
    const drawer = await screen.findByRole('complementary', { name: '课节专属 AI 教练' });
    expect(within(drawer).getByRole('checkbox').hasAttribute('disabled')).toBe(true);
    await userEvent.type(editor, '电话 13812345678');
    const consent = await within(drawer).findByRole('checkbox', { name: /仅本次附带：当前草稿（约 \d+ 字/ });
    await userEvent.click(consent);
    expect((consent as HTMLInputElement).checked).toBe(true);
    await userEvent.click(within(drawer).getByRole('button', { name: '预览' }));
    expect(within(drawer).getByLabelText('脱敏后的草稿预览').textContent).toBe('电话 [REDACTED_PHONE]');
    // Any edit of the draft withdraws the tick.
    await userEvent.type(editor, '。');
    await waitFor(() => expect((within(drawer).getByRole('checkbox') as HTMLInputElement).checked).toBe(false));
  });
});

describe('the enrollment page', () => {
  it('redeems an activation code and opens the cohort picker for a camp held without a cohort', async () => {
    const rt = await renderCamps(() => undefined);
    await screen.findByRole('heading', { name: '三句话讲透', level: 1 });
    h.transport.route('POST /api/mobile/v1/activation-codes/redeem', () => {
      backend.entitlements = [{ id: 'e9', programSlug: CAMP, programId: 70, effective: true, canSelectCohort: true }];
      return json(200, { programSlug: CAMP });
    });
    h.transport.route('GET /api/mobile/v1/me/entitlements/e9/cohorts', json(200, {
      cohorts: [
        { cohortId: 61, name: '四月营', startDate: '2026-04-01', endDate: '2026-04-07', admissionStatus: 'open', remainingSeats: 4 },
        { cohortId: 62, name: '五月营', startDate: '2026-05-01', endDate: '2026-05-07', admissionStatus: 'open', remainingSeats: 0 },
      ],
    }));
    const [code] = screen.getAllByRole('textbox', { name: '已有学习卡激活码？' });
    await userEvent.type(code, 'DEMO-CAMP-2026');
    await userEvent.click(screen.getAllByRole('button', { name: '兑换并入营' })[0]);
    const picker = await screen.findByRole('heading', { name: '你已拥有本营学习权益 · 请选择开营期次' });
    // The code's success stays in view, above the picker that replaced the code form.
    const done = screen.getByText('激活码已兑换，请在下方选择开营期次后进入训练营。');
    expect(done.compareDocumentPosition(picker) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(await screen.findByText('2026-04-01 至 2026-04-07 · 剩余 4 席')).toBeTruthy();
    expect(screen.getByRole('button', { name: '名额已满 / 暂未开放' }).hasAttribute('disabled')).toBe(true);
    // The rows' buttons read alike; each is described by its own cohort.
    expect(screen.getByRole('button', { name: '加入此期并开始学习', description: '四月营 2026-04-01 至 2026-04-07 · 剩余 4 席' })).toBeTruthy();
    expect(h.transport.to('/api/mobile/v1/activation-codes/redeem')[0].json).toEqual({ code: 'DEMO-CAMP-2026' });
    expect(rt.state().activeCampId).toBe(CAMP);
  });
});
