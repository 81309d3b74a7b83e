import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { StudioCore } from '../core/studioCore';
import { loadTestCore } from '../core/testing/loadTestCore';
import { apiRequest, apiStreamRequest, configureApiClient } from './apiRequest';
import { fakeTransport, json, type FakeTransport } from './testing/fakeTransport';
import { registerTokenProvider, type TokenProvider } from './tokenProvider';

let core: StudioCore;
let transport: FakeTransport;
const BASE = 'https://api.example.test/';

beforeAll(async () => {
  core = await loadTestCore();
});

function setup() {
  transport = fakeTransport();
  configureApiClient(core, transport);
}

afterEach(() => registerTokenProvider(null));

describe('apiRequest: requests and results', () => {
  it('joins base and path with one slash and sends only the headers whose options are set', async () => {
    setup();
    transport.route('GET /api/v1/ping', json(200, { pong: true }));
    const result = await apiRequest(BASE, '/api/v1/ping');
    expect(result).toEqual({ ok: true, status: 200, data: { pong: true } });
    expect(transport.requests[0].url).toBe('https://api.example.test/api/v1/ping');
    expect(transport.requests[0].headers).toEqual({ Accept: 'application/json' });
    expect(transport.requests[0].body).toBeUndefined();
  });

  it('sends a null body as the JSON text null with its content type, and every option as its header', async () => {
    setup();
    transport.route('POST /x', json(200, {}));
    await apiRequest(BASE, '/x', { method: 'POST', body: null, token: 't1', anonymousSessionId: 'anon-1234567890abcdef', idempotencyKey: 'k1' });
    expect(transport.requests[0].body).toBe('null');
    expect(transport.requests[0].headers).toEqual({
      Accept: 'application/json',
      'Content-Type': 'application/json',
      Authorization: 'Bearer t1',
      'X-Anonymous-Session-Id': 'anon-1234567890abcdef',
      'Idempotency-Key': 'k1',
    });
  });

  it.each([
    ['an empty 204', { status: 204, body: '' }, {}],
    ['a body that is not JSON', { status: 200, body: '<html>ok</html>' }, {}],
    ['the JSON null', { status: 200, body: 'null' }, {}],
    ['a JSON list', { status: 200, body: '[1,2]' }, [1, 2]],
  ])('a success with %s gives its data', async (_name, response, data) => {
    setup();
    transport.route('GET /d', response);
    expect(await apiRequest(BASE, '/d')).toEqual({ ok: true, status: response.status, data });
  });

  it('turns error bodies into codes and the table messages', async () => {
    setup();
    transport.route('GET /rate', json(429, { error: 'RATE_LIMITED' }));
    transport.route('GET /html', { status: 502, body: '<html>Bad gateway</html>' });
    expect(await apiRequest(BASE, '/rate')).toEqual({ ok: false, status: 429, errorCode: 'RATE_LIMITED', errorMessage: '请求过于频繁，请稍后再试。' });
    expect(await apiRequest(BASE, '/html')).toEqual({
      ok: false,
      status: 502,
      errorCode: 'HTTP_502',
      errorMessage: '网络或服务暂时繁忙，请稍后再试。',
    });
  });

  it('turns transport failures, with or without a message, into NETWORK_ERROR', async () => {
    setup();
    transport.route('GET /down', () => {
      throw new Error('Network request failed: Could not resolve host');
    });
    transport.route('GET /silent', () => {
      throw new Error('');
    });
    expect(await apiRequest(BASE, '/down')).toEqual({
      ok: false,
      status: 0,
      errorCode: 'NETWORK_ERROR',
      errorMessage: '无法连接服务器 (Network request failed: Could not resolve host)',
    });
    expect(await apiRequest(BASE, '/silent')).toMatchObject({ errorCode: 'NETWORK_ERROR', errorMessage: '网络连接异常，请检查网络设置。' });
  });

  it('streams: POST and text/event-stream by default, the raw body as data', async () => {
    setup();
    transport.route('POST /stream', { status: 200, body: 'data: hi\n\n' });
    const chunks: string[] = [];
    const result = await apiStreamRequest(BASE, '/stream', { body: { q: 1 } }, (c) => chunks.push(c));
    expect(result).toEqual({ ok: true, status: 200, data: 'data: hi\n\n' });
    expect(chunks).toEqual(['data: hi\n\n']);
    expect(transport.requests[0].headers.Accept).toBe('text/event-stream');
  });
});

describe('apiRequest: one refresh for many 401s', () => {
  // A provider whose session holds `token`; refresh answers as scripted.
  function provider(refresh: (refused: string) => Promise<unknown>) {
    const state = { token: 'old', invalidated: 0, refreshes: 0 };
    const p: TokenProvider = {
      currentAccessToken: () => state.token,
      refreshAccessToken: async (refused) => {
        state.refreshes += 1;
        return (await refresh(refused)) as never;
      },
      invalidateSession: () => {
        state.invalidated += 1;
        state.token = '';
      },
    };
    registerTokenProvider(p);
    return state;
  }

  // The backend accepts only the token "new".
  const guarded = () =>
    transport.route('GET /me', (r) => (r.headers.Authorization === 'Bearer new' ? json(200, { me: 1 }) : json(401, { error: 'UNAUTHORIZED' })));

  it('two simultaneous 401s on one token share one refresh, then each repeats once', async () => {
    setup();
    guarded();
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const state = provider(async () => {
      await gate;
      state.token = 'new';
      return 'new';
    });
    const both = Promise.all([apiRequest(BASE, '/me', { token: 'old' }), apiRequest(BASE, '/me', { token: 'old' })]);
    await vi.waitFor(() => expect(transport.requests).toHaveLength(2));
    release();
    const results = await both;
    expect(results.map((r) => r.ok)).toEqual([true, true]);
    expect(state.refreshes).toBe(1);
    expect(transport.requests.map((r) => r.headers.Authorization)).toEqual(['Bearer old', 'Bearer old', 'Bearer new', 'Bearer new']);
  });

  it('a request refused with an older token uses the current one without refreshing', async () => {
    setup();
    guarded();
    const state = provider(async () => 'never');
    state.token = 'new';
    expect((await apiRequest(BASE, '/me', { token: 'stale' })).ok).toBe(true);
    expect(state.refreshes).toBe(0);
  });

  it('a refresh answered 401 or 403 signs out and keeps the 401 result', async () => {
    setup();
    guarded();
    const state = provider(async () => ({ authInvalid: true }));
    const result = await apiRequest(BASE, '/me', { token: 'old' });
    expect(result).toMatchObject({ ok: false, status: 401, errorMessage: '登录状态已过期，请重新登录。' });
    expect(state.invalidated).toBe(1);
  });

  it('a refresh that fails for network reasons keeps the session and returns the first 401', async () => {
    setup();
    guarded();
    const state = provider(async () => {
      throw new Error('offline');
    });
    expect(await apiRequest(BASE, '/me', { token: 'old' })).toMatchObject({ ok: false, status: 401 });
    expect(state.invalidated).toBe(0);
    expect(transport.requests).toHaveLength(1);
  });

  it('a second 401 after a successful refresh is returned without a third attempt', async () => {
    setup();
    transport.route('GET /me', json(401, { error: 'SESSION_EXPIRED' }));
    const state = provider(async () => {
      state.token = 'new';
      return { accessToken: ' new ' };
    });
    expect(await apiRequest(BASE, '/me', { token: 'old' })).toMatchObject({ status: 401, errorCode: 'SESSION_EXPIRED' });
    expect(transport.requests.map((r) => r.headers.Authorization)).toEqual(['Bearer old', 'Bearer new']);
  });

  it('repeats the same body and idempotency key with the new token', async () => {
    setup();
    transport.route('POST /pay', (r) => (r.headers.Authorization === 'Bearer new' ? json(200, {}) : json(401, {})));
    provider(async () => 'new');
    await apiRequest(BASE, '/pay', { method: 'POST', token: 'old', body: { amount: 1 }, idempotencyKey: 'op-1' });
    const [first, second] = transport.requests;
    expect([second.body, second.headers['Idempotency-Key']]).toEqual([first.body, 'op-1']);
  });

  it('sends nothing more without a token or without a provider', async () => {
    setup();
    transport.route('GET /me', json(401, {}));
    expect((await apiRequest(BASE, '/me')).status).toBe(401);
    expect((await apiRequest(BASE, '/me', { token: 'x' })).status).toBe(401);
    expect(transport.requests).toHaveLength(2);
  });
});
