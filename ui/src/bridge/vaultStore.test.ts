import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { gzipSync } from 'node:zlib';
import { deleteLearnerVault, keepUnreadableVaultAside, loadLearnerVault, saveLearnerVault, vaultStorageKey } from './vaultStore';
import { installFakeHost, type FakeHost } from './testing/fakeHost';
import { vaultEncodingHeader } from './vaultEndpoint';

const ED = 'wexo-cn';
const ACC = 'user_42';
const KEY = vaultStorageKey(ED, ACC);

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

/** A host that keeps vault files in a map. */
function vaultHost(files = new Map<string, string>()): FakeHost {
  const name = (a: Record<string, unknown>) => `${a.editionId}/${a.accountId}`;
  return installFakeHost({
    load_learner_vault: (a) => files.get(name(a)) ?? null,
    save_learner_vault: (a) => void files.set(name(a), a.payload as string),
    delete_learner_vault: (a) => void files.delete(name(a)),
  });
}

describe('inside the host', () => {
  let host: FakeHost;
  afterEach(() => host.uninstall());

  it('answers with the host document and drops the browser copy', async () => {
    host = vaultHost(new Map([[`${ED}/${ACC}`, '{"v":2}']]));
    localStorage.setItem(KEY, '{"v":1}');
    expect(await loadLearnerVault(ED, ACC)).toBe('{"v":2}');
    expect(localStorage.getItem(KEY)).toBeNull();
  });

  it('moves a browser-storage vault into the host once', async () => {
    host = vaultHost();
    localStorage.setItem(KEY, '{"v":1}');
    expect(await loadLearnerVault(ED, ACC)).toBe('{"v":1}');
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(await loadLearnerVault(ED, ACC)).toBe('{"v":1}');
    expect(host.calls.map((c) => c.command)).toEqual(['load_learner_vault', 'save_learner_vault', 'load_learner_vault']);
  });

  it('keeps the browser copy when the host cannot take it', async () => {
    host = vaultHost();
    host.handlers.save_learner_vault = () => { throw 'Failed to write temp file: Read-only file system (os error 30)'; };
    localStorage.setItem(KEY, '{"v":1}');
    expect(await loadLearnerVault(ED, ACC)).toBeNull();
    expect(localStorage.getItem(KEY)).toBe('{"v":1}');
  });

  it('asks the host to keep unreadable text aside', async () => {
    host = vaultHost();
    await keepUnreadableVaultAside(ED, ACC, '{"swipes":[1,');
    expect(host.calls).toEqual([
      { command: 'save_learner_vault', args: { editionId: ED, accountId: ACC, payload: '{"swipes":[1,', keepPreviousAside: true } },
    ]);
  });

  it('treats a failed load as an empty vault', async () => {
    host = installFakeHost({ load_learner_vault: () => { throw 'Failed to read vault: stream did not contain valid UTF-8'; } });
    expect(await loadLearnerVault(ED, ACC)).toBeNull();
  });

  it('saves and deletes through the host, swallowing failures', async () => {
    host = vaultHost();
    localStorage.setItem(KEY, 'old');
    await saveLearnerVault(ED, ACC, '{"v":3}');
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(await loadLearnerVault(ED, ACC)).toBe('{"v":3}');
    await deleteLearnerVault(ED, ACC);
    expect(await loadLearnerVault(ED, ACC)).toBeNull();

    const fail = () => { throw 'Failed to remove vault file: Is a directory (os error 21)'; };
    host.handlers.save_learner_vault = fail;
    host.handlers.delete_learner_vault = fail;
    await expect(saveLearnerVault(ED, ACC, '{}')).resolves.toBeUndefined();
    await expect(deleteLearnerVault(ED, ACC)).resolves.toBeUndefined();
  });
});

describe('outside the host', () => {
  it('uses local storage under the raw ids', async () => {
    await saveLearnerVault(ED, 'user_a.b', '{"v":1}');
    expect(localStorage.getItem('zv_vault:wexo-cn:user_a.b')).toBe('{"v":1}');
    expect(await loadLearnerVault(ED, 'user_a.b')).toBe('{"v":1}');
    await deleteLearnerVault(ED, 'user_a.b');
    expect(await loadLearnerVault(ED, 'user_a.b')).toBeNull();
  });

  it('swallows storage that refuses', async () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    await expect(saveLearnerVault(ED, ACC, '{}')).resolves.toBeUndefined();
    expect(await loadLearnerVault(ED, ACC)).toBeNull();
  });
});

describe('inside a host with the vault endpoint', () => {
  let host: FakeHost;
  let files: Map<string, string>;
  const requests: string[] = [];

  beforeEach(() => {
    files = new Map();
    requests.length = 0;
    host = installFakeHost({});
    window.__STUDIO_HOST__!.endpoints = { vault: '/__host/vault' };
    vi.stubGlobal('fetch', async (url: string, init: RequestInit = {}) => {
      const method = init.method ?? 'GET';
      requests.push(`${method} ${url}`);
      const q = new URL(url, 'studio://localhost').searchParams;
      const name = `${q.get('editionId')}/${q.get('accountId')}`;
      if (method === 'PUT') {
        if (q.get('accountId') === 'broken') return new Response('Failed to write temp file: disk full', { status: 500 });
        files.set(name, init.body as string);
        return new Response(null, { status: 204 });
      }
      if (method === 'DELETE') {
        files.delete(name);
        return new Response(null, { status: 204 });
      }
      const text = files.get(name);
      if (text === undefined) return new Response(null, { status: 204 });
      // Like the host: large documents gzipped when the page asks.
      if (q.get('encoding') === 'gzip' && text.length > 1000) {
        return new Response(gzipSync(text), { status: 200, headers: { [vaultEncodingHeader]: 'gzip' } });
      }
      return new Response(text, { status: 200 });
    });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    host.uninstall();
  });

  it('sends and receives the document as a raw body, not as a command', async () => {
    const text = '{"note":"\\"quoted\\" 结营 😀\\n"}';
    await saveLearnerVault(ED, 'user/1 2', text);
    expect(await loadLearnerVault(ED, 'user/1 2')).toBe(text);
    expect(requests).toEqual([
      'PUT /__host/vault?editionId=wexo-cn&accountId=user%2F1+2',
      'GET /__host/vault?editionId=wexo-cn&accountId=user%2F1+2&encoding=gzip',
    ]);
    expect(host.calls).toEqual([]);
  });

  it('inflates a large document the host sent gzipped, byte for byte', async () => {
    const text = JSON.stringify({ eventLedger: Array.from({ length: 400 }, (_, i) => ({ id: `op-${i}`, note: '结营 "q" 😀' })) });
    await saveLearnerVault(ED, ACC, text);
    expect(await loadLearnerVault(ED, ACC)).toBe(text);
  });

  it('migrates browser storage, keeps unreadable text aside and deletes through the endpoint', async () => {
    localStorage.setItem(KEY, '{"v":1}');
    expect(await loadLearnerVault(ED, ACC)).toBe('{"v":1}');
    expect(localStorage.getItem(KEY)).toBeNull();
    await keepUnreadableVaultAside(ED, ACC, '{');
    await deleteLearnerVault(ED, ACC);
    expect(await loadLearnerVault(ED, ACC)).toBeNull();
    expect(requests.map((r) => r.split('?')[0] + (r.includes('keepPreviousAside=1') ? ' aside' : ''))).toEqual([
      'GET /__host/vault',
      'PUT /__host/vault',
      'PUT /__host/vault aside',
      'DELETE /__host/vault',
      'GET /__host/vault',
    ]);
  });

  it('swallows failures like the commands', async () => {
    await expect(saveLearnerVault(ED, 'broken', '{}')).resolves.toBeUndefined();
    vi.stubGlobal('fetch', async () => { throw new TypeError('Load failed'); });
    expect(await loadLearnerVault(ED, ACC)).toBeNull();
  });
});

describe('inside a host with the host channel', () => {
  let host: FakeHost;
  let files: Map<string, Uint8Array<ArrayBufferLike>>;
  let bodies: (Uint8Array | null)[];
  let answerWith: ((method: string) => [number, Uint8Array | null, string | null]) | undefined;
  const encode = (text: string) => new TextEncoder().encode(text);

  beforeEach(() => {
    files = new Map();
    bodies = [];
    answerWith = undefined;
    host = installFakeHost({});
    window.__STUDIO_HOST__!.endpoints = { vault: '/__host/vault' };
    vi.stubGlobal('fetch', async () => {
      throw new Error('the scheme must not be used');
    });
    window.__STUDIO_HOST_CHANNEL__ = {
      request(method, path, query, body, done) {
        bodies.push(body);
        if (answerWith) return done(...answerWith(method));
        expect(path).toBe('/__host/vault');
        const q = new URLSearchParams(query);
        const name = `${q.get('editionId')}/${q.get('accountId')}`;
        // Answers come later, as the web process's replies do.
        const reply = (status: number, bytes: Uint8Array = new Uint8Array(0)) =>
          queueMicrotask(() => done(status, bytes.slice(), null));
        if (method === 'PUT') {
          files.set(name, body!.slice());
          return reply(204);
        }
        if (method === 'DELETE') {
          files.delete(name);
          return reply(204);
        }
        const stored = files.get(name);
        return stored ? reply(200, stored) : reply(204);
      },
    };
  });
  afterEach(() => {
    delete window.__STUDIO_HOST_CHANNEL__;
    vi.unstubAllGlobals();
    host.uninstall();
  });

  it('round-trips text and bytes, handing bytes over as they are', async () => {
    const text = '{"note":"\\"quoted\\" 结营 😀\\n"}';
    await saveLearnerVault(ED, ACC, text);
    expect(await loadLearnerVault(ED, ACC)).toEqual(encode(text));

    const bytes = encode('{"v":"字节"}');
    await saveLearnerVault(ED, 'user_b', bytes);
    expect(bodies.at(-1)).toBe(bytes);
    expect(await loadLearnerVault(ED, 'user_b')).toEqual(bytes);

    await deleteLearnerVault(ED, ACC);
    expect(await loadLearnerVault(ED, ACC)).toBeNull();
    expect(host.calls).toEqual([]);
  });

  it('treats a load as empty and a save as done when the host refuses', async () => {
    answerWith = () => [500, encode('Failed to read vault: Permission denied'), null];
    expect(await loadLearnerVault(ED, ACC)).toBeNull();
    await expect(saveLearnerVault(ED, ACC, '{}')).resolves.toBeUndefined();
  });

  it.each<[string, (method: string) => [number, Uint8Array | null, string | null]]>([
    ['never reached the host', () => [0, null, 'the host did not answer']],
    ['threw', () => { throw new TypeError('request: done must be a function'); }],
  ])('goes over the scheme when the channel %s, so a stored document is never taken for none', async (_, answer) => {
    answerWith = answer;
    const viaScheme: string[] = [];
    vi.stubGlobal('fetch', async (url: string, init: RequestInit = {}) => {
      viaScheme.push(`${init.method ?? 'GET'} ${url.split('?')[0]}`);
      return init.method === 'PUT' ? new Response(null, { status: 204 }) : new Response('{"v":"stored"}', { status: 200 });
    });
    expect(await loadLearnerVault(ED, ACC)).toBe('{"v":"stored"}');
    await saveLearnerVault(ED, ACC, '{"v":"next"}');
    expect(viaScheme).toEqual(['GET /__host/vault', 'PUT /__host/vault']);
  });
});
