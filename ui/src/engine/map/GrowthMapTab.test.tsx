// The full growth map in jsdom with the real core: the bootcamp wall with
// its preview guide, and the comparison toggle before any snapshot exists.
import { act, cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { campCatalogue } from '../../camps/campsRuntime';
import type { StudioRuntime } from '../../shell/store/feature';
import { viewOf } from '../../shell/store/selectors';
import { StudioProvider } from '../../shell/store/StudioProvider';
import { studioFeatures } from '../../shell/store/studioFeatures';
import { createHarness, LINUX, type Harness } from '../../shell/testing/studioHarness';
import { selectGrowthMap } from '../discover/discoverSelectors';
import { GrowthMapTab } from './GrowthMapTab';

let h: Harness;
afterEach(() => {
  cleanup();
  h?.stop();
});

async function renderMap() {
  h = await createHarness();
  let runtime: StudioRuntime | undefined;
  render(
    <StudioProvider core={h.core} edition={h.edition} platformInfo={LINUX} features={studioFeatures} onReady={(rt) => (runtime = rt)}>
      <GrowthMapTab />
    </StudioProvider>,
  );
  await waitFor(() => expect(runtime?.state().vault.loaded).toBe(true));
  await screen.findByTestId('v3-two-level-growth-map');
  return runtime!;
}

const campTitle = (rt: StudioRuntime, id: string) => campCatalogue(rt.core, 'communication', 'zh-Hans').find((c) => c.id === id)?.title;
const wallCards = () => [...screen.getByTestId('desktop-camp-sunburst-wall').querySelectorAll<HTMLElement>('li.camp-card')];

describe('the bootcamp wall of the full map', () => {
  it('shows two locked camps for a new learner, the next step’s program first', async () => {
    const rt = await renderMap();
    const wall = screen.getByTestId('desktop-camp-sunburst-wall');
    within(wall).getByRole('heading', { name: '训练营专属成长图' });
    within(wall).getByText('报名训练营后，你的每日实战轨迹将在这里实时点亮');
    const cards = wallCards();
    expect(cards).toHaveLength(2);
    for (const card of cards) {
      within(card).getByText('待点亮');
      within(card).getByRole('button', { name: '了解并点亮' });
    }
    const leadSlug = selectGrowthMap(viewOf(rt))?.nextStepLead?.primaryProgramSlug;
    expect(leadSlug).toBeTruthy();
    expect(within(cards[0]).getByRole('heading').textContent).toBe(campTitle(rt, leadSlug!));
  });

  it('previews a camp by keyboard: Later closes the guide, the syllabus opens the camp', async () => {
    const rt = await renderMap();
    const user = userEvent.setup();
    const first = within(wallCards()[0]);
    const shownTitle = first.getByRole('heading').textContent;
    const preview = first.getByRole('button', { name: '了解并点亮' });

    act(() => preview.focus());
    await user.keyboard('{Enter}');
    let guide = await screen.findByRole('dialog', { name: '训练营专属成长地图预览' });
    within(guide).getByText('每一道刻度记录你的每日实战作业与教练点评；报名入营后随练习进度逐日点亮。');
    await user.click(within(guide).getAllByRole('button', { name: '先逛逛' })[0]);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(rt.state().activeCampId ?? null).toBeNull();

    await user.click(preview);
    guide = await screen.findByRole('dialog', { name: '训练营专属成长地图预览' });
    await user.click(within(guide).getByRole('button', { name: '查看课程大纲并点亮' }));
    await waitFor(() => expect(rt.state().activeTab).toBe('camps'));
    expect(campTitle(rt, rt.state().activeCampId!)).toBe(shownTitle);
  });

  it('is blurred with the rest of the map under the privacy lock', async () => {
    const rt = await renderMap();
    const wall = screen.getByTestId('desktop-camp-sunburst-wall');
    expect(wall.className).not.toContain('privacy-blur');
    act(() => void rt.ops.togglePrivacyBlur());
    await waitFor(() => expect(screen.getByTestId('desktop-camp-sunburst-wall').className).toContain('privacy-blur'));
  });
});

describe('the comparison toggle without snapshots', () => {
  it('stays reachable, says what unlocks it in a visible tooltip and does not switch on', async () => {
    const rt = await renderMap();
    const user = userEvent.setup();
    const toggle = screen.getByRole('button', { name: /今日 vs 入营前 \(0\)/ });
    expect(toggle.getAttribute('aria-disabled')).toBe('true');

    await user.tab();
    while (document.activeElement !== toggle) await user.tab();
    const tip = await screen.findByRole('tooltip');
    expect(tip.textContent).toBe('完成入营前快照后即可对照前后变化');
    expect(toggle.getAttribute('aria-describedby')).toBe(tip.id);

    await user.keyboard('{Enter}');
    await user.click(toggle);
    expect(rt.state().compareSnapshotId).toBeNull();
  });
});
