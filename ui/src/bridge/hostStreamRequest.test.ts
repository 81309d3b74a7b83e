import { afterEach, describe, expect, it, vi } from 'vitest';
import type { HostBridgeObject, HostEvent } from './hostGlobal';
import { hostRequest } from './hostRequest';
import { STREAM_CHUNK_EVENT, hostStreamRequest, isMissingStreamCommand, newStreamId } from './hostStreamRequest';

type Invoke = (command: string, args: Record<string, unknown>, host: FakeHost) => Promise<unknown>;

interface FakeHost extends HostBridgeObject {
  emit(event: string, payload: unknown): void;
  listenerCount(): number;
  calls: { command: string; args: Record<string, unknown> }[];
}

// Stands in for the injected host object; `answer` plays the command.
function installHost(answer: Invoke): FakeHost {
  const listeners = new Set<(e: HostEvent) => void>();
  const host: FakeHost = {
    calls: [],
    invoke(command, args = {}) {
      host.calls.push({ command, args });
      return answer(command, args, host);
    },
    listen(event, handler) {
      if (event !== STREAM_CHUNK_EVENT) return () => {};
      listeners.add(handler);
      return () => listeners.delete(handler);
    },
    emit(event, payload) {
      for (const h of [...listeners]) h({ event, payload });
    },
    listenerCount: () => listeners.size,
  };
  window.__STUDIO_HOST__ = host;
  return host;
}

afterEach(() => {
  delete window.__STUDIO_HOST__;
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('hostRequest inside the host', () => {
  it('passes absent body and timeout as null and returns status and body', async () => {
    const host = installHost(async () => ({ status: 404, body: 'missing' }));
    await expect(hostRequest('https://api.wexo.cn/x')).resolves.toEqual({ ok: true, value: { status: 404, body: 'missing' } });
    expect(host.calls).toEqual([
      {
        command: 'zv_api_request',
        args: { method: 'GET', url: 'https://api.wexo.cn/x', headers: {}, body: null, timeoutMs: null },
      },
    ]);
  });

  it.each([
    ['a text rejection', 'Blocked non-whitelisted API host: http://x/'],
    ['an Error rejection', new Error('Network request failed: timeout')],
  ])('answers the host message for %s', async (_name, reason) => {
    installHost(async () => Promise.reject(reason));
    const expected = reason instanceof Error ? reason.message : reason;
    await expect(hostRequest('https://api.wexo.cn/x', { method: 'POST', body: '{}' })).resolves.toEqual({
      ok: false,
      error: expected,
    });
  });
});

describe('hostRequest in a browser', () => {
  it('uses fetch and aborts after timeoutMs without clamping', async () => {
    const fetchMock = vi.fn((_url: string, init: RequestInit) => {
      return new Promise<Response>((_resolve, reject) => {
        init.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
      });
    });
    vi.stubGlobal('fetch', fetchMock);
    const started = Date.now();
    await expect(hostRequest('http://127.0.0.1:8787/api', { timeoutMs: 30 })).resolves.toEqual({
      ok: false,
      error: expect.stringMatching(/abort/i),
    });
    expect(Date.now() - started).toBeLessThan(900);
    expect(fetchMock.mock.calls[0][1].method).toBe('GET');
  });

  it('returns the status and text of any answer', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => new Response('nope', { status: 500 })));
    await expect(hostRequest('http://127.0.0.1:8787/api')).resolves.toEqual({ ok: true, value: { status: 500, body: 'nope' } });
  });
});

describe('hostStreamRequest inside the host', () => {
  it('subscribes before invoking and passes on only its own text chunks', async () => {
    const host = installHost(async (_command, args, h) => {
      const id = args.streamId as string;
      h.emit(STREAM_CHUNK_EVENT, { streamId: id, chunk: 'data: a' });
      h.emit(STREAM_CHUNK_EVENT, { streamId: 'someone-else', chunk: 'foreign' });
      h.emit(STREAM_CHUNK_EVENT, { streamId: id, chunk: 42 });
      h.emit(STREAM_CHUNK_EVENT, { streamId: id, chunk: '\n\n' });
      return { status: 200, body: 'data: a\n\n' };
    });
    const chunks: string[] = [];
    const result = await hostStreamRequest('https://api.wexo.cn/s', { method: 'POST', body: 'q' }, (c) =>
      chunks.push(c),
    );
    expect(result).toEqual({ ok: true, value: { status: 200, body: 'data: a\n\n' } });
    expect(chunks).toEqual(['data: a', '\n\n']);
    expect(host.calls[0].command).toBe('zv_api_stream_request');
    expect(host.calls[0].args).toMatchObject({ method: 'POST', body: 'q', timeoutMs: null, headers: {} });
    expect(host.listenerCount()).toBe(0);
  });

  it('gives every call its own stream id', async () => {
    const host = installHost(async () => ({ status: 200, body: '' }));
    await hostStreamRequest('https://api.wexo.cn/a', {}, () => {});
    await hostStreamRequest('https://api.wexo.cn/b', {}, () => {});
    expect(host.calls[0].args.streamId).not.toBe(host.calls[1].args.streamId);
  });

  it.each([
    ['not-found before any chunk falls back', 'Command zv_api_stream_request not found', false, 'fallback'],
    ['unknown command before any chunk falls back', 'Unknown   command', false, 'fallback'],
    ['not-found after a chunk is passed on', 'Command zv_api_stream_request not found', true, 'error'],
    ['other failures are passed on', 'Failed to read response stream: reset', false, 'error'],
  ])('%s', async (_name, failure, chunkFirst, outcome) => {
    const host = installHost(async (command, args, h) => {
      if (command === 'zv_api_request') return { status: 200, body: 'whole' };
      if (chunkFirst) h.emit(STREAM_CHUNK_EVENT, { streamId: args.streamId, chunk: 'part' });
      throw failure;
    });
    const chunks: string[] = [];
    const call = hostStreamRequest('https://api.wexo.cn/s', {}, (c) => chunks.push(c));
    if (outcome === 'fallback') {
      await expect(call).resolves.toEqual({ ok: true, value: { status: 200, body: 'whole' } });
      expect(host.calls.map((c) => c.command)).toEqual(['zv_api_stream_request', 'zv_api_request']);
      expect(chunks).toEqual([]);
    } else {
      await expect(call).resolves.toEqual({ ok: false, error: failure });
      expect(host.calls).toHaveLength(1);
    }
    expect(host.listenerCount()).toBe(0);
  });
});

describe('stream helpers', () => {
  it('recognises the not-found texts only', () => {
    expect(isMissingStreamCommand('command  zv_api_stream_request\tnot found')).toBe(true);
    expect(isMissingStreamCommand('COMMAND ZV_API_STREAM_REQUEST NOT FOUND')).toBe(true);
    expect(isMissingStreamCommand('Command zv_api_request not found')).toBe(false);
    expect(isMissingStreamCommand('Network request failed: x')).toBe(false);
  });

  it('makes a time-and-random id without randomUUID', () => {
    vi.stubGlobal('crypto', {});
    expect(newStreamId()).toMatch(/^stream-\d+-[0-9a-z]{7}$/);
  });
});

describe('hostStreamRequest in a browser', () => {
  function bodyOf(parts: number[][]): ReadableStream<Uint8Array> {
    return new ReadableStream({
      start(controller) {
        for (const p of parts) controller.enqueue(new Uint8Array(p));
        controller.close();
      },
    });
  }

  it('decodes split characters and flushes the decoder', async () => {
    // "é" split across two reads, then a dangling lead byte at the end.
    const body = bodyOf([[0x61, 0xc3], [0xa9, 0x62], [0xe8]]);
    vi.stubGlobal('fetch', vi.fn(async () => new Response(body, { status: 200 })));
    const chunks: string[] = [];
    const result = await hostStreamRequest('http://127.0.0.1:8787/s', {}, (c) => chunks.push(c));
    expect(chunks).toEqual(['a', 'éb', '\uFFFD']);
    expect(result).toEqual({ ok: true, value: { status: 200, body: 'aéb\uFFFD' } });
  });

  it('reads failures whole without chunks', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => new Response('denied', { status: 401 })));
    const chunks: string[] = [];
    await expect(hostStreamRequest('http://127.0.0.1:8787/s', {}, (c) => chunks.push(c))).resolves.toEqual({
      ok: true,
      value: { status: 401, body: 'denied' },
    });
    expect(chunks).toEqual([]);
  });
});
