// Loading the page's core: compiled by a worker where there is one, on the
// main thread when the worker cannot do it.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';

const wasm = readFileSync(resolve(process.cwd(), 'src/core/generated/studio_core.wasm'));

type Behaviour = 'compiles' | 'fails' | 'throws';
const made: Behaviour[] = [];

/** A stand-in for the compile worker that answers in this thread. */
function workerThat(behaviour: Behaviour) {
  return class {
    onmessage: ((event: { data: unknown }) => void) | null = null;
    onerror: (() => void) | null = null;
    onmessageerror: (() => void) | null = null;
    constructor() {
      if (behaviour === 'throws') throw new Error('workers are not allowed here');
      made.push(behaviour);
    }
    postMessage(bytes: ArrayBuffer) {
      if (behaviour === 'fails') setTimeout(() => this.onerror?.(), 0);
      else void WebAssembly.compile(bytes).then((module) => this.onmessage?.({ data: { module } }));
    }
    terminate() {}
  };
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
  made.length = 0;
});

describe('loading the studio core', () => {
  it.each<[Behaviour, number]>([
    ['compiles', 1],
    ['fails', 1],
    ['throws', 0],
  ])('gives a working core when the worker %s', async (behaviour, workers) => {
    vi.stubGlobal('Worker', workerThat(behaviour));
    vi.stubGlobal('fetch', vi.fn(async () => new Response(wasm, { headers: { 'Content-Type': 'application/wasm' } })));
    const { loadStudioCore } = await import('./studioCore');
    const core = await loadStudioCore();
    expect(core.call('resolveEditionProfile')).toMatchObject({ ok: true, value: { productName: '语帆' } });
    expect(made).toHaveLength(workers);
  });

  it('forgets a failed load, so the next asks again', async () => {
    const fetch = vi.fn(async () => new Response('gone', { status: 404 }));
    vi.stubGlobal('fetch', fetch);
    const { loadStudioCore } = await import('./studioCore');
    await expect(loadStudioCore()).rejects.toThrow('could not load the studio core (404)');
    fetch.mockImplementation(async () => new Response(wasm, { headers: { 'Content-Type': 'application/wasm' } }));
    expect((await loadStudioCore()).call('resolveEditionProfile').ok).toBe(true);
  });
});
