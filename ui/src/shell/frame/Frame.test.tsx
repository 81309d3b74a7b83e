// The frame in jsdom with the real core: welcome, shortcuts, the palette and
// the workspace boundary.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { StudioRuntime } from '../store/feature';
import { StudioProvider } from '../store/StudioProvider';
import { studioFeatures } from '../store/studioFeatures';
import { createHarness, LINUX, type Harness } from '../testing/studioHarness';
import { workspaceScreens } from '../workspaces/workspaceScreens';
import { Frame } from './Frame';

let h: Harness;
afterEach(() => {
  cleanup();
  h?.stop();
});

async function renderFrame(options: Parameters<typeof createHarness>[0] = {}) {
  h = await createHarness(options);
  let runtime: StudioRuntime | undefined;
  render(
    <StudioProvider core={h.core} edition={h.edition} platformInfo={LINUX} features={studioFeatures} onReady={(rt) => (runtime = rt)}>
      <Frame />
    </StudioProvider>,
  );
  await waitFor(() => expect(runtime).toBeDefined());
  return runtime!;
}

const ctrl = (key: string, extra: Partial<KeyboardEventInit> = {}) =>
  act(() => {
    fireEvent.keyDown(window, { key, ctrlKey: true, ...extra });
  });

describe('the frame', () => {
  it('ignores ⌘1 on the welcome screen and switches workspaces after "Explore Instantly"', async () => {
    const rt = await renderFrame();
    await screen.findByRole('button', { name: '登录，继续成长' });
    expect(document.title).toBe('欢迎 · 语帆');
    await ctrl('2');
    expect(rt.state().activeTab).toBe('discover');

    await userEvent.click(screen.getByRole('button', { name: /免登录/ }));
    await screen.findByRole('navigation', { name: '工作区' });
    await ctrl('2');
    expect(rt.state().activeTab).toBe('sprint');
    expect(document.title).toBe('成长 · 语帆');
    expect(document.documentElement.lang).toBe('zh-Hans');
    await ctrl('H', { shiftKey: true });
    expect(rt.vault.value('privacyBlurEnabled')).toBe(true);
    await ctrl(',');
    expect(rt.state()).toMatchObject({ activeTab: 'vault', profileSection: 'settings' });
  });

  it('filters the palette by label, category or hint and runs the chosen item', async () => {
    const rt = await renderFrame();
    await userEvent.click(await screen.findByRole('button', { name: /免登录/ }));
    await ctrl('k');
    const input = await screen.findByRole('searchbox');
    await waitFor(() => expect(document.activeElement).toBe(input));
    await userEvent.type(input, '训练营');
    const options = await screen.findAllByRole('menuitem');
    expect(options.length).toBeGreaterThan(1);
    expect(screen.getByText(/^\d+ 项$/).textContent).toBe(`${options.length} 项`);
    await userEvent.clear(input);
    await userEvent.type(input, 'zzzz');
    expect(await screen.findByText('没有找到匹配的页面、训练营或沟通场景')).toBeTruthy();
    await userEvent.clear(input);
    await userEvent.type(input, '偏好');
    await userEvent.keyboard('{Enter}');
    await waitFor(() => expect(rt.state().overlay).toBeNull());
    expect(rt.state()).toMatchObject({ activeTab: 'vault', profileSection: 'settings' });
  });

  it('closes the palette with Escape, even over a query, and gives the focus back', async () => {
    const rt = await renderFrame();
    await userEvent.click(await screen.findByRole('button', { name: /免登录/ }));
    const railItem = (await screen.findAllByRole('button', { name: /成长/ }))[0];
    act(() => railItem.focus());
    await userEvent.keyboard('{Control>}k{/Control}');
    const input = await screen.findByRole('searchbox');
    await waitFor(() => expect(document.activeElement).toBe(input));
    await userEvent.type(input, '训练');
    await userEvent.keyboard('{Escape}');
    await waitFor(() => expect(rt.state().overlay).toBeNull());
    expect(screen.queryByRole('searchbox')).toBeNull();
    await waitFor(() => expect(document.activeElement).toBe(railItem));
  });

  it('says so in the track dialog when the build carries none of the edition’s tracks', async () => {
    const rt = await renderFrame({ editionKey: 'zentrova-global' });
    await userEvent.click(await screen.findByRole('button', { name: /免登录/ }));
    await userEvent.click((await screen.findAllByRole('button', { name: '切换学习赛道' }))[0]);
    await waitFor(() => expect(rt.state().overlay).toBe('track'));
    const dialog = await screen.findByRole('dialog');
    expect(dialog.textContent).toContain('这个版本还没有装入学习赛道');
  });

  it('replaces a failing workspace with the error card and leaves it behind on navigation', async () => {
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => {});
    const original = workspaceScreens.sprint;
    workspaceScreens.sprint = () => {
      throw new Error('sprint exploded');
    };
    try {
      const rt = await renderFrame();
      await userEvent.click(await screen.findByRole('button', { name: /免登录/ }));
      await ctrl('2');
      const card = await screen.findByTestId('studio-error-boundary-workspace');
      expect(card.textContent).toContain('页面遇到意外错误');
      expect(card.textContent).toContain('sprint exploded');
      await ctrl('4');
      expect(screen.queryByTestId('studio-error-boundary-workspace')).toBeNull();
      await ctrl('2');
      await userEvent.click(await screen.findByTestId('error-boundary-home-btn'));
      expect(rt.state().activeTab).toBe('discover');
    } finally {
      workspaceScreens.sprint = original;
      quiet.mockRestore();
    }
  });
});

describe('the welcome shell', () => {
  it.each(['wexo-cn', 'zentrova-global'])('keeps its heading outline whole in %s: one h1, no level skipped', async (editionKey) => {
    await renderFrame({ editionKey });
    await screen.findByRole('button', { name: /免登录|Explore Instantly/ });
    const levels = screen.getAllByRole('heading').map((h) => Number(h.tagName.slice(1)));
    expect(levels.filter((level) => level === 1)).toHaveLength(1);
    levels.reduce((previous, level) => {
      expect(level).toBeLessThanOrEqual(previous + 1);
      return level;
    }, 0);
  });

  it('opens the update dialog over the welcome screen, loading it when first asked for', async () => {
    const rt = await renderFrame();
    await screen.findByRole('button', { name: /免登录/ });
    expect(screen.queryByRole('dialog')).toBeNull();
    act(() => void rt.ops.setOverlay('update'));
    expect(await screen.findByRole('dialog')).toBeTruthy();
    await userEvent.keyboard('{Escape}');
    await waitFor(() => expect(rt.state().overlay).toBeNull());
  });
});
