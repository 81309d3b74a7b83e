// The Daily Growth workspace in jsdom with the real core and features: a
// learner's day done on this device, and the day moving on at midnight.
import { act, cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Suspense } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import type { StudioRuntime } from '../../shell/store/feature';
import { StudioProvider } from '../../shell/store/StudioProvider';
import { studioFeatures } from '../../shell/store/studioFeatures';
import { createHarness, LINUX, type Harness } from '../../shell/testing/studioHarness';
import SprintWorkspace from './SprintWorkspace';

let h: Harness;
afterEach(() => {
  cleanup();
  h?.stop();
});

// Local times, so the date keys are those of the machine's time zone.
const at = (day: number, hour: number, minute = 0) => new Date(2026, 11, day, hour, minute).getTime();

async function renderSprint(now: number) {
  h = await createHarness();
  h.clock.now = now;
  let runtime: StudioRuntime | undefined;
  render(
    <StudioProvider
      core={h.core}
      edition={h.edition}
      platformInfo={LINUX}
      features={studioFeatures}
      now={() => h.clock.now}
      onReady={(rt) => (runtime = rt)}
    >
      <Suspense fallback={null}>
        <SprintWorkspace />
      </Suspense>
    </StudioProvider>,
  );
  await waitFor(() => expect(runtime?.state().vault.loaded).toBe(true));
  act(() => {
    runtime!.ops.enterGuestPreviewStudio();
  });
  await screen.findByRole('heading', { name: '今日安排' });
  return runtime!;
}

const ring = () => screen.getByRole('img', { name: /^今日进度/ });
const status = () => screen.getAllByRole('status').find((el) => el.classList.contains('sprint__status'))!;
const dayButton = (name: RegExp) => within(screen.getByRole('navigation')).getByRole('button', { name });

describe('the Daily Growth workspace', () => {
  it('records a day done on this device: the reading, the expression and the journal', async () => {
    const rt = await renderSprint(at(15, 10));
    const user = userEvent.setup();
    expect(ring().getAttribute('aria-label')).toBe('今日进度 0/3');
    expect(screen.getByTestId('global-daily-cap-badge').textContent).toBe('每天 8 分钟，轻松完成今日小练习');
    expect(screen.getByTestId('daily-v2-guidance-card').textContent).toContain('今日最值得先练的小场景');

    // The short read: pick an option and confirm it.
    await user.click(screen.getByRole('button', { name: /短读 · 1 篇/ }));
    await user.click(screen.getAllByRole('radio')[0]);
    await user.click(screen.getByRole('button', { name: '确认选择' }));
    await screen.findByText('已完成这一步');
    expect(status().textContent).toBe('已保存到本机成长记录（历史日期或离线状态未写入服务端）。');
    expect(ring().getAttribute('aria-label')).toBe('今日进度 1/3');

    // The expression: an empty text is refused, a written one kept.
    await user.click(screen.getByRole('button', { name: '下一步：表达练习' }));
    await user.click(screen.getByRole('button', { name: '保存练习' }));
    await waitFor(() => expect(status().textContent).toBe('请先写下你的表达练习。'));
    await user.type(screen.getByRole('textbox', { name: '你的回应' }), '我先说结论：周五前给你 A 或 B 两个方案。');
    await user.keyboard('{Control>}{Enter}{/Control}');
    await waitFor(() => expect(status().textContent).toBe('已保存到本机成长记录（历史日期或离线状态未写入服务端）。'));
    expect(screen.getByRole('button', { name: '更新练习' })).toBeTruthy();

    // Back on the plan, the two done rows fold away.
    await user.click(screen.getByRole('button', { name: '返回今日安排' }));
    expect(screen.getByText('今日已完成 2 项，已自动收起')).toBeTruthy();
    expect(screen.queryByRole('button', { name: /短读 · 1 篇/ })).toBeNull();
    expect(ring().getAttribute('aria-label')).toBe('今日进度 2/3');

    const records = rt.vault.value('growthRecords') as Record<string, { dateKey: string; choiceIndex?: number; text?: string }>;
    expect(Object.values(records).map((r) => r.dateKey)).toEqual(['2026-12-15', '2026-12-15']);
    expect(rt.vault.value('completedSprintDates')).toEqual(['2026-12-15']);
    const artifacts = rt.vault.value('artifacts') as { id: string; kind: string; content: string }[];
    expect(artifacts[0]).toMatchObject({ kind: 'sprint_micro', content: '我先说结论：周五前给你 A 或 B 两个方案。' });
    expect(artifacts[0].id).toMatch(/^growth-2026-12-15-/);

    // The journal, and the records of the day.
    await user.click(screen.getByRole('button', { name: '成长手记与历史记录' }));
    await user.type(screen.getByRole('textbox', { name: '成长手记' }), '今天开会先说了结论。');
    await user.click(screen.getByRole('button', { name: '保存手记' }));
    await screen.findByText('✓ 已保存手记');
    expect(rt.vault.value('dailyNotes')).toEqual({ '2026-12-15': '今天开会先说了结论。' });
    expect(screen.getByText('✓ 表达练习')).toBeTruthy();
    expect(screen.getByText('✓ 短读与判断')).toBeTruthy();
  });

  it('walks to another week and back by the month it shows', async () => {
    await renderSprint(at(16, 10));
    const user = userEvent.setup();
    const month = () => within(screen.getByRole('navigation')).getByRole('button', { name: '2026年12月 · 回到本周' });
    expect(month().hasAttribute('disabled')).toBe(true);
    await user.click(screen.getByRole('button', { name: '上一周' }));
    expect(dayButton(/^12月7日$/)).toBeTruthy();
    await user.click(month());
    expect(dayButton(/^12月16日 · 今天$/).getAttribute('aria-pressed')).toBe('true');
  });

  it('moves to the new day at midnight and keeps yesterday in the week strip', async () => {
    await renderSprint(at(15, 23, 58));
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: /短读 · 1 篇/ }));
    await user.click(screen.getAllByRole('radio')[1]);
    await user.click(screen.getByRole('button', { name: '确认选择' }));
    await screen.findByText('已完成这一步');
    await user.click(screen.getByRole('button', { name: '返回今日安排' }));

    // Past midnight the window comes back into view: today is the 16th.
    h.clock.now = at(16, 0, 3);
    act(() => {
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor(() => expect(dayButton(/12月16日/).getAttribute('aria-pressed')).toBe('true'));
    expect(ring().getAttribute('aria-label')).toBe('今日进度 0/3');
    expect(screen.getByRole('button', { name: /短读 · 1 篇/ })).toBeTruthy();

    // Yesterday carries its dot; picking it opens its records.
    await user.click(dayButton(/^12月15日 · 已有记录$/));
    await screen.findByRole('heading', { name: '已完成成长记录' });
    expect(screen.getByText('✓ 短读与判断')).toBeTruthy();
    expect(screen.getByText('选择 B')).toBeTruthy();
  });
});
