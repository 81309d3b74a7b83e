// Private source import of a signed-in learner against the reference
// backend: the chosen chapters compiled into a private track there, and the
// local preview when the backend cannot compile them. Skipped only when the
// backend is not built and the run does not require it (a bare `npx vitest`).
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { referenceBackendBinary, startReferenceBackend, type ReferenceBackend } from '../../client/testing/referenceBackend';
import type { ByodSource } from '../../core/dailyGrowth';
import { backendStudios, signIn } from '../testing/backendStudios';
import { LIBRARY_SOURCES_PATH } from './sourceImportFeature';

const { binary, required } = referenceBackendBinary();

let backend: ReferenceBackend;
const devices = backendStudios(() => backend);

const NOTES = ['Chapter 1. Listening first', 'Chapter 2. Saying no kindly', 'Chapter 3. Closing with a next step'].join('\n');
const request = { title: 'Field Notes', fileName: 'notes.md', rawSampleText: NOTES, selectedChapterIds: ['ch-1', 'ch-3'], ephemeralMemoryOnly: true };

describe.skipIf(!binary && !required)('private source import against the reference backend', () => {
  beforeAll(async () => {
    if (!binary) throw new Error('The reference backend is not built (build/native/devserver/studio-devserver).');
    backend = await startReferenceBackend(binary);
  }, 60_000);
  afterAll(async () => {
    await backend?.stop();
  });
  afterEach(async () => {
    devices.closeAll();
    await backend?.control('DELETE', '/test-control/faults');
  });

  it('compiles the chosen chapters into a private track, or previews them locally when the backend fails', async () => {
    const h = await devices.studio();
    await signIn(h, await devices.newAccount(h));

    const compiled = await h.rt.ops.importByodSourcePreview(request);
    expect(compiled.ok).toBe(true);
    if (!compiled.ok) return;
    const { source } = compiled;
    expect(source.id).not.toMatch(/^byod-\d+$/);
    expect(source.chapters.map((c) => c.id)).toEqual(['ch-1', 'ch-2', 'ch-3']);
    expect(source.selectedChapterIds).toEqual(['ch-1', 'ch-3']);
    expect(source.compiledNodes.map((n) => n.id)).toEqual([`byod:${source.id}:ch-1:n1`, `byod:${source.id}:ch-3:n1`]);
    expect(source.sha256Hash).toMatch(/^[0-9a-f]{64}$/);

    await backend.control('POST', '/test-control/faults', { route: LIBRARY_SOURCES_PATH, status: 503, times: 1 });
    const previewed = await h.rt.ops.importByodSourcePreview({ ...request, title: 'Offline Notes' });
    expect(previewed).toMatchObject({ ok: true, source: { title: 'Offline Notes', selectedChapterIds: ['ch-1', 'ch-3'] } });

    // Newest first, one per id.
    const stored = h.rt.vault.value('byodSources') as ByodSource[];
    expect(stored.map((s) => s.title)).toEqual(['Offline Notes', 'Field Notes']);
  });
});
