// The discover workspace in jsdom with the real core, driven by keys: cards
// answered and undone, and a node check run through to its review.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { StudioRuntime } from '../../shell/store/feature';
import { StudioProvider } from '../../shell/store/StudioProvider';
import { studioFeatures } from '../../shell/store/studioFeatures';
import { createHarness, LINUX, type Harness } from '../../shell/testing/studioHarness';
import DiscoverWorkspace from './DiscoverWorkspace';

let h: Harness;
afterEach(() => {
  cleanup();
  h?.stop();
});

async function renderWorkspace() {
  h = await createHarness();
  let runtime: StudioRuntime | undefined;
  render(
    <StudioProvider core={h.core} edition={h.edition} platformInfo={LINUX} features={studioFeatures} onReady={(rt) => (runtime = rt)}>
      <DiscoverWorkspace />
    </StudioProvider>,
  );
  await waitFor(() => expect(runtime?.state().vault.loaded).toBe(true));
  return runtime!;
}

const press = (key: string) =>
  act(() => {
    fireEvent.keyDown(window, { key });
  });

describe('the discover workspace', () => {
  it('answers the shown card by key, once per press, and undoes with Z', async () => {
    const rt = await renderWorkspace();
    const counter = await screen.findByText('01/05');
    screen.getByRole('heading', { level: 1, name: '首页' });
    const first = rt.slice('discover');
    await press('ArrowRight');
    await waitFor(() => expect(counter.textContent).toBe('02/05'));
    expect(rt.slice('discover').act.records).toHaveLength(first.act.records.length + 1);
    await press('z');
    await waitFor(() => expect(counter.textContent).toBe('01/05'));
    expect(rt.slice('discover').act.records).toHaveLength(0);
  });

  it('rings the map tab anew with each answer, not with an undo', async () => {
    await renderWorkspace();
    const counter = await screen.findByText('01/05');
    const ring = () => document.querySelector('.discover__tab-ring')?.className;
    expect(ring()).toBe('discover__tab-ring');
    await press('ArrowRight');
    await waitFor(() => expect(counter.textContent).toBe('02/05'));
    const first = ring();
    expect(first).not.toBe('discover__tab-ring');
    await press('z');
    await waitFor(() => expect(counter.textContent).toBe('01/05'));
    expect(ring()).toBe(first);
    await press('ArrowRight');
    await waitFor(() => expect(counter.textContent).toBe('02/05'));
    expect(ring()).not.toBe(first);
    expect(ring()).not.toBe('discover__tab-ring');
  });

  it('keeps the focus on the card after the button that answered went away with it', async () => {
    await renderWorkspace();
    const counter = await screen.findByText('01/05');
    const right = screen.getByRole('button', { name: /^选右侧：/ });
    act(() => right.focus());
    await act(async () => {
      fireEvent.click(right);
    });
    await waitFor(() => expect(counter.textContent).toBe('02/05'));
    await waitFor(() => expect(document.activeElement?.classList.contains('explore-card')).toBe(true));
  });

  it('runs a node check by keys to its review and stays there after the map changes', async () => {
    const rt = await renderWorkspace();
    await screen.findByText('01/05');
    const lead = rt.core.call('studioCheckStart', { nodeId: 'comm.boundary.acquaintance-no', locale: 'zh-Hans', now: h.clock.now });
    const nodeId = lead.ok && lead.value.nodeId ? lead.value.nodeId : null;
    expect(nodeId).not.toBeNull();
    await act(async () => {
      rt.ops.openNodeCheck(nodeId!);
    });
    const total = lead.ok ? lead.value.questionIds.length : 0;
    for (let i = 0; i < total; i++) {
      await screen.findByText(`${i + 1}/${total}`);
      await press('a');
      await press('Enter');
    }
    await screen.findByRole('heading', { name: '本场景情境测评已更新至成长地图' });
    expect(screen.getAllByText(/^Q\d · /)).toHaveLength(total);
    expect(rt.state().calibratingNodeId).toBe(nodeId);
  });
});
