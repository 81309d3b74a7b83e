import { afterEach, describe, expect, it, vi } from 'vitest';
import { exportHandcardMarkdown } from './handcardExport';
import { installFakeHost } from './testing/fakeHost';

afterEach(() => vi.restoreAllMocks());

// jsdom's Blob has no text(); FileReader reads it.
function readBlob(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsText(blob);
  });
}

describe('inside the host', () => {
  it('answers with the written path and passes failures on unchanged', async () => {
    const host = installFakeHost({ export_handcard_markdown: () => '/home/lin/Downloads/notes-2.md' });
    expect(await exportHandcardMarkdown('notes', '# Notes\n')).toEqual({ ok: true, value: '/home/lin/Downloads/notes-2.md' });
    expect(host.calls).toEqual([
      { command: 'export_handcard_markdown', args: { filename: 'notes', content: '# Notes\n' } },
    ]);
    host.handlers.export_handcard_markdown = () => {
      throw 'Failed to write Markdown handcard: No space left on device (os error 28)';
    };
    await expect(exportHandcardMarkdown('notes', 'x')).resolves.toEqual({
      ok: false,
      error: 'Failed to write Markdown handcard: No space left on device (os error 28)',
    });
    host.uninstall();
  });
});

describe('outside the host', () => {
  it.each([
    ['notes', 'notes.md'],
    ['notes.md', 'notes.md'],
    ['camp-7-day-2', 'camp-7-day-2.md'],
  ])('offers %s as the download %s', async (stem, fileName) => {
    const blobs: Blob[] = [];
    const createObjectURL = vi.fn((b: Blob) => {
      blobs.push(b);
      return 'blob:handcard';
    });
    Object.assign(URL, { createObjectURL, revokeObjectURL: vi.fn() });
    const clicked: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });

    expect(await exportHandcardMarkdown(stem, '# 手卡\n')).toEqual({ ok: true, value: `~/Downloads/${stem}` });
    expect(clicked).toHaveLength(1);
    expect(clicked[0].download).toBe(fileName);
    expect(clicked[0].isConnected).toBe(false);
    expect(blobs[0].type).toBe('text/markdown;charset=utf-8');
    expect(await readBlob(blobs[0])).toBe('# 手卡\n');
  });
});
