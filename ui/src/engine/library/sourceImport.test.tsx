// Private source import: the wizard as a guest (chapters detected, picked
// and compiled into a local preview), and the import operation of a
// signed-in learner against a fake backend (compiled, refused, bad text).
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { json } from '../../client/testing/fakeTransport';
import type { ByodSource } from '../../core/dailyGrowth';
import type { StudioRuntime } from '../../shell/store/feature';
import { StudioProvider } from '../../shell/store/StudioProvider';
import { studioFeatures } from '../../shell/store/studioFeatures';
import { createHarness, LINUX, settled, T0, type Harness } from '../../shell/testing/studioHarness';
import { PrivateLibraryCard } from './PrivateLibraryCard';
import { LIBRARY_SOURCES_PATH } from './sourceImportFeature';

let h: Harness;
afterEach(() => {
  cleanup();
  h?.stop();
});

const sources = (rt: StudioRuntime) => (rt.vault.value('byodSources') ?? []) as ByodSource[];

const FOUR_CHAPTERS = ['第一章 先把问题说清', '第二章 找到关键数据', '第三章 写成一页纸', '第四章 对齐与推进'].join('\n');

describe('the import wizard', () => {
  it('compiles the picked chapters of an excerpt into a local preview for a guest', async () => {
    h = await createHarness();
    let runtime: StudioRuntime | undefined;
    render(
      <StudioProvider core={h.core} edition={h.edition} platformInfo={LINUX} features={studioFeatures} onReady={(rt) => (runtime = rt)}>
        <PrivateLibraryCard />
      </StudioProvider>,
    );
    await waitFor(() => expect(runtime?.state().vault.loaded).toBe(true));
    const rt = runtime!;
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: '导入书籍或笔记' }));
    await screen.findByTestId('byod-import-wizard-dialog');

    // The sample table of contents: its three "Chapter" lines, the first two picked.
    const boxes = () => screen.getAllByRole('checkbox') as HTMLInputElement[];
    expect(boxes().map((b) => b.closest('label')?.textContent)).toEqual([
      'Chapter 1. Problem Framing & Context Window Design',
      'Chapter 2. Evaluation Loops & Failure Analysis',
      'Chapter 3. Shipping & Operating in Production',
    ]);
    expect(boxes().map((b) => b.checked)).toEqual([true, true, false]);

    // Nothing picked: refused with the wizard's message.
    await user.click(boxes()[0]);
    await user.click(boxes()[1]);
    await user.click(screen.getByRole('button', { name: '提炼所选章节' }));
    expect((await screen.findByRole('alert')).textContent).toBe('请至少勾选 1 个需要优先建图的章节。');
    expect(sources(rt)).toHaveLength(0);

    // Four chapters of one's own notes, the first and third picked.
    const excerpt = screen.getByRole('textbox', { name: '目录或节选' });
    await user.clear(excerpt);
    await user.click(excerpt);
    await user.paste(FOUR_CHAPTERS);
    await waitFor(() => expect(boxes()).toHaveLength(4));
    await user.click(boxes()[0]);
    await user.click(boxes()[2]);
    await user.click(screen.getByRole('button', { name: '提炼所选章节' }));
    await screen.findByText('已从《私有专业笔记》提炼 4 个带原书溯源的子课题节点');

    const [source] = sources(rt);
    expect(source).toMatchObject({ title: '私有专业笔记', ephemeralMemoryOnly: true, selectedChapterIds: ['ch-1', 'ch-3'] });
    expect(source.compiledNodes.map((n) => n.sourceSpan.slice(n.sourceSpan.lastIndexOf('§')))).toEqual(['§1.1', '§1.3', '§2.1', '§2.3']);

    // The library card shows the newest source once the wizard is closed.
    await user.click(screen.getByRole('button', { name: '完成' }));
    await screen.findByText('私有专业笔记', { selector: '.library-card__source' });
    expect(screen.getByText('纯内存提炼 · 原文阅后即焚')).toBeTruthy();
  });
});

describe('importing a source when signed in', () => {
  const request = { title: ' Field Notes ', fileName: 'notes.md', rawSampleText: FOUR_CHAPTERS, selectedChapterIds: ['ch-2'], ephemeralMemoryOnly: false };
  const compiled = {
    source: {
      id: 'src-9',
      title: 'Field Notes',
      contentSha256: 'ab12',
      ephemeralMemoryOnly: false,
      tocTree: [
        { chapterId: 'ch-1', title: 'One', index: 1, estimatedCharCount: 900, compiled: false },
        { chapterId: 'ch-2', title: 'Two', index: 2, estimatedCharCount: 1500, compiled: true },
      ],
      compiledChapterIds: ['ch-2'],
      createdAt: '2026-03-01T08:00:00.000Z',
    },
    compiledTrackId: 'private-9',
    compiledNodeCount: 6,
    compiledCardCount: 12,
  };

  async function signedIn(answer: Parameters<Harness['transport']['route']>[1]) {
    h = await createHarness({
      session: { id: 'u1', email: 'u1@example.com', accessToken: 'access-1', refreshToken: 'r1', accessTokenExpiresAt: '2030-01-01T00:00:00Z' },
    });
    h.transport.route(`POST ${LIBRARY_SOURCES_PATH}`, answer);
    h.start();
    await settled(h);
    return h.rt;
  }

  it('stores the source the backend compiled', async () => {
    const rt = await signedIn(json(200, compiled));
    const answer = await rt.ops.importByodSourcePreview(request);
    expect(answer.ok).toBe(true);
    const [sent] = h.transport.to(LIBRARY_SOURCES_PATH);
    expect(sent.headers.Authorization).toBe('Bearer access-1');
    expect(sent.json).toMatchObject({ title: 'Field Notes', content: FOUR_CHAPTERS, sourceType: 'textbook_doc', selectedChapterIds: ['ch-2'], ephemeralMemoryOnly: false });
    expect(sources(rt)[0]).toMatchObject({ id: 'src-9', sha256Hash: 'ab12', createdAt: '2026-03-01T08:00:00.000Z' });
    expect(sources(rt)[0].compiledNodes).toEqual([
      expect.objectContaining({ id: 'private-9:ch-2:n1', chapterId: 'ch-2', title: 'Two', sourceSpan: '§2 (5p) · §1' }),
    ]);
  });

  it.each([
    ['refuses', () => json(500, { ok: false, error: { code: 'INTERNAL_ERROR', message: '服务暂时不可用' } })],
    ['cannot be reached', () => () => Promise.reject(new Error('connection refused'))],
  ])('falls back to a local preview when the backend %s', async (_, answer) => {
    const rt = await signedIn(answer());
    h.clock.now = T0;
    const result = await rt.ops.importByodSourcePreview(request);
    expect(result.ok).toBe(true);
    expect(sources(rt)[0]).toMatchObject({ id: `byod-${T0}`, title: 'Field Notes', selectedChapterIds: ['ch-2'] });
    expect(sources(rt)[0].compiledNodes).toHaveLength(2);
  });

  it.each([
    ['empty', '  \n '],
    ['not text', 'PK\u0003\u0004\u0000\u0000binary'],
    ['too large', 'x'.repeat(100_001)],
  ])('refuses a text that is %s before sending it, and stores nothing', async (_, text) => {
    const rt = await signedIn(json(200, compiled));
    const result = await rt.ops.importByodSourcePreview({ ...request, rawSampleText: text });
    expect(result.ok).toBe(false);
    expect(result.ok ? '' : result.error).toMatch(/\S/);
    expect(h.transport.to(LIBRARY_SOURCES_PATH)).toHaveLength(0);
    expect(sources(rt)).toHaveLength(0);
  });
});
