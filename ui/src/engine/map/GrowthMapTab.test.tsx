// The full growth map in jsdom with the real core: the bootcamp wall with
// its preview guide, and the comparison toggle before any snapshot exists.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { act, cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { campCatalogue } from '../../camps/campsRuntime';
import type { StudioRuntime } from '../../shell/store/feature';
import { viewOf } from '../../shell/store/selectors';
import { StudioProvider } from '../../shell/store/StudioProvider';
import { studioFeatures } from '../../shell/store/studioFeatures';
import { createHarness, LINUX, type Harness, type HarnessOptions } from '../../shell/testing/studioHarness';
import { selectGrowthMap } from '../discover/discoverSelectors';
import { GrowthMapTab } from './GrowthMapTab';

let h: Harness;
afterEach(() => {
  cleanup();
  h?.stop();
});

async function renderMap(options: HarnessOptions = {}) {
  h = await createHarness(options);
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

describe('the map by pillar or by book chapters', () => {
  const FOUR_CHAPTERS = ['Chapter 1. Framing', 'Chapter 2. Data', 'Chapter 3. One Page', 'Chapter 4. Alignment'].join('\n');
  // A multi-track edition's default track, with the built-in content.
  const pillarColumns = () => document.querySelector('.growth-map__columns');
  const multiTrackBundle = () => {
    const bundle = JSON.parse(readFileSync(resolve(process.cwd(), '../content/tracks/communication.json'), 'utf8'));
    bundle.track = { ...bundle.track, id: 'ai-workflows', slug: 'ai-workflows' };
    return bundle;
  };
  const importNotes = (rt: StudioRuntime, selectedChapterIds: string[]) =>
    act(async () => {
      const answer = await rt.ops.importByodSourcePreview({
        title: 'Field Notes', fileName: 'notes.md', rawSampleText: FOUR_CHAPTERS, selectedChapterIds, ephemeralMemoryOnly: true,
      });
      expect(answer.ok).toBe(true);
    });

  it('is offered on a multi-track edition once a private source exists, and filters its nodes by chapter', async () => {
    const rt = await renderMap({ editionKey: 'zentrova-global', bundles: [multiTrackBundle()] });
    const user = userEvent.setup();
    expect(screen.queryByRole('radiogroup', { name: '地图视图' })).toBeNull();

    await importNotes(rt, ['ch-1', 'ch-3']);
    const views = await screen.findByRole('radiogroup', { name: '地图视图' });
    screen.getByRole('button', { name: '导入书籍或笔记' });
    expect(pillarColumns()).not.toBeNull();

    await user.click(within(views).getByRole('radio', { name: '原书章节过滤' }));
    const toc = await screen.findByTestId('map-book-toc');
    within(toc).getByRole('heading', { name: 'Field Notes' });
    within(toc).getByText('纯内存提炼 · 原文阅后即焚');
    expect(pillarColumns()).toBeNull();
    const nodeTitles = () => [...toc.querySelectorAll('.byod-node__title')].map((n) => n.textContent);
    expect(nodeTitles()).toHaveLength(4);

    const chapters = within(toc).getByRole('radiogroup', { name: '按原书章节筛选' });
    await user.click(within(chapters).getByRole('radio', { name: /^Chapter 3\. One Page/ }));
    expect(nodeTitles()).toEqual(['Chapter 3. One Page · Action Criterion', 'Chapter 3. One Page · Edge-Case Tradeoff']);

    await user.click(within(views).getByRole('radio', { name: '按能力方向看' }));
    await waitFor(() => expect(pillarColumns()).not.toBeNull());
  });

  it('never shows on a single-track edition, whatever the vault holds', async () => {
    const rt = await renderMap();
    await importNotes(rt, []);
    expect(rt.vault.value('byodSources')).toHaveLength(1);
    expect(screen.queryByText('原书章节过滤')).toBeNull();
    expect(screen.queryByTestId('map-book-toc')).toBeNull();
  });
});

describe('the rose', () => {
  it('selects a pillar from its label as from its sector, and clears it again', async () => {
    const rt = await renderMap();
    const user = userEvent.setup();
    const first = selectGrowthMap(viewOf(rt))!.rose.sectors[0];
    const sector = document.querySelector<SVGElement>('.growth-rose__sector')!;
    const label = [...document.querySelectorAll<HTMLElement>('.growth-rose__label')].find((l) => l.textContent === first.label)!;
    expect(sector.getAttribute('aria-pressed')).toBe('false');
    await user.hover(label);
    expect(sector.classList.contains('growth-rose__sector--pointed')).toBe(true);
    await user.click(label);
    expect(sector.getAttribute('aria-pressed')).toBe('true');
    expect(document.activeElement).toBe(sector);
    await user.click(label);
    expect(sector.getAttribute('aria-pressed')).toBe('false');
    await user.unhover(label);
    expect(sector.classList.contains('growth-rose__sector--pointed')).toBe(false);
  });
});
