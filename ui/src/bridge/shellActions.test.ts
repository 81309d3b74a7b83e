import { afterEach, describe, expect, it, vi } from 'vitest';
import { openExternalLink, revealFile } from './shellActions';
import { installFakeHost, type FakeHost } from './testing/fakeHost';

let host: FakeHost | undefined;
afterEach(() => {
  host?.uninstall();
  host = undefined;
  vi.restoreAllMocks();
});

describe('open link', () => {
  it.each([
    ['inside the host, https', true, 'https://example.com/a', [['open_external_url']], 0],
    ['inside the host, mailto is ignored', true, 'mailto:a@example.com', [], 0],
    ['inside the host, http is ignored', true, 'http://example.com', [], 0],
    ['outside the host, https opens a tab', false, 'https://example.com', [], 1],
    ['outside the host, javascript is ignored', false, 'javascript:alert(1)', [], 0],
  ])('%s', async (_name, inside, url, expectedCalls, tabs) => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    if (inside) host = installFakeHost({ open_external_url: () => null });
    await openExternalLink(url);
    expect((host?.calls ?? []).map((c) => [c.command])).toEqual(expectedCalls);
    expect(open).toHaveBeenCalledTimes(tabs);
    if (tabs) expect(open).toHaveBeenCalledWith(url, '_blank', 'noopener,noreferrer');
  });

  it('falls back to a browser tab when the host refuses', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    host = installFakeHost({
      open_external_url: () => {
        throw 'Failed to open browser: no handler';
      },
    });
    await openExternalLink('https://example.com');
    expect(open).toHaveBeenCalledWith('https://example.com', '_blank', 'noopener,noreferrer');
  });
});

describe('reveal file', () => {
  it('is false for blank paths and outside the host, without calling anything', async () => {
    expect(await revealFile('/tmp/a.md')).toBe(false);
    host = installFakeHost({ reveal_in_finder: () => null });
    expect(await revealFile('   ')).toBe(false);
    expect(host.calls).toEqual([]);
  });

  it('reports the host answer as true or false', async () => {
    host = installFakeHost({ reveal_in_finder: () => null });
    expect(await revealFile('/home/u/Downloads/card.md')).toBe(true);
    host.handlers.reveal_in_finder = () => {
      throw 'Blocked reveal path outside permitted export directories.';
    };
    expect(await revealFile('/etc/passwd')).toBe(false);
  });
});
