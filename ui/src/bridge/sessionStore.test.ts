import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  joinSessionTokens,
  legacySessionKey,
  loadAuthSession,
  resetBrowserSessionTokensForTests,
  saveAuthSession,
  sessionMetaKey,
  splitSessionTokens,
} from './sessionStore';
import { installFakeHost, type FakeHost } from './testing/fakeHost';
import { expectOk } from '../testing/expectOk';

const ED = 'wexo-cn';

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  resetBrowserSessionTokensForTests();
});

describe('splitting and joining, as the host does', () => {
  it.each([
    ['{"id":"u1","accessToken":"  tok  ","refreshToken":""}', { id: 'u1' }, { accessToken: 'tok' }],
    ['{"accessToken":null,"refreshToken":5,"x":1}', { x: 1 }, {}],
    ['{"accessToken":"\\u3000a b\\n","refreshToken":" r "}', {}, { accessToken: 'a b', refreshToken: 'r' }],
  ])('%s', (text, metadata, tokens) => {
    const split = expectOk(splitSessionTokens(text));
    expect(split.metadata).toEqual(metadata);
    expect(split.tokens).toEqual(tokens);
    expect(split.hasTokens).toBe(Object.keys(tokens).length > 0);
  });

  it.each([
    ['[1]', 'Session payload must be a JSON object'],
    ['null', 'Session payload must be a JSON object'],
    ['"text"', 'Session payload must be a JSON object'],
    ['not json', /^Invalid session JSON: /],
  ])('rejects %s', (text, message) => {
    expect(splitSessionTokens(text)).toEqual({ ok: false, error: expect.stringMatching(message) });
  });

  it('joins with keys in code-point order at every level', () => {
    const joined = joinSessionTokens({ z: 1, '😀': 2, 'ｚ': 3, A: { d: 1, c: 2 } }, { refreshToken: 'r' });
    expect(joined).toBe('{"A":{"c":2,"d":1},"refreshToken":"r","z":1,"ｚ":3,"😀":2}');
  });

  it.each([
    // Integer-like keys sort as text, as the host sorts them.
    ['{"9":1,"10":2,"a":[{"2":0,"11":0}]}', '{"10":2,"9":1,"a":[{"11":0,"2":0}]}'],
    // "__proto__" is an ordinary key of the document.
    ['{"__proto__":{"x":1},"id":"u"}', '{"__proto__":{"x":1},"id":"u"}'],
  ])('keeps every key of %s in the host order', (text, expected) => {
    const split = expectOk(splitSessionTokens(text));
    expect(joinSessionTokens(split.metadata, split.tokens)).toBe(expected);
  });
});

describe('inside the host', () => {
  let host: FakeHost;
  afterEach(() => host.uninstall());

  it('load drops the browser copies unread and answers with the host session', async () => {
    host = installFakeHost({ load_auth_session: () => '{"accessToken":"a","id":"u1"}' });
    localStorage.setItem(legacySessionKey(ED), '{"id":"old","accessToken":"old"}');
    sessionStorage.setItem(sessionMetaKey(ED), '{"id":"old"}');
    expect(await loadAuthSession(ED)).toBe('{"accessToken":"a","id":"u1"}');
    expect(host.calls).toEqual([{ command: 'load_auth_session', args: { editionId: ED } }]);
    expect(localStorage.getItem(legacySessionKey(ED))).toBeNull();
    expect(sessionStorage.getItem(sessionMetaKey(ED))).toBeNull();
  });

  it.each([
    ['a failure', () => { throw 'Failed to read session: Permission denied (os error 13)'; }],
    ['no session', () => null],
    ['an answer that is not text', () => ({ id: 'u1' })],
  ])('load gives null for %s', async (_name, handler) => {
    host = installFakeHost({ load_auth_session: handler });
    expect(await loadAuthSession(ED)).toBeNull();
  });

  it('save hands the payload (or null) to the host and swallows failures', async () => {
    host = installFakeHost({ save_auth_session: () => { throw 'Failed to write temp file: No space left on device (os error 28)'; } });
    localStorage.setItem(legacySessionKey(ED), 'x');
    sessionStorage.setItem(sessionMetaKey(ED), 'x');
    await expect(saveAuthSession(ED, '{"id":"u1"}')).resolves.toBeUndefined();
    await saveAuthSession(ED, null);
    expect(host.calls.map((c) => c.args)).toEqual([
      { editionId: ED, payload: '{"id":"u1"}' },
      { editionId: ED, payload: null },
    ]);
    expect(localStorage.getItem(legacySessionKey(ED))).toBeNull();
    expect(sessionStorage.getItem(sessionMetaKey(ED))).toBeNull();
  });
});

describe('outside the host', () => {
  const session = '{"id":"u1","displayName":"Lin","accessToken":" a ","refreshToken":"r"}';
  const joined = '{"accessToken":"a","displayName":"Lin","id":"u1","refreshToken":"r"}';

  it('keeps metadata in session storage and tokens only in page memory', async () => {
    await saveAuthSession(ED, session);
    expect(sessionStorage.getItem(sessionMetaKey(ED))).toBe('{"displayName":"Lin","id":"u1"}');
    const stored = [localStorage, sessionStorage].flatMap((s) =>
      Array.from({ length: s.length }, (_, i) => s.getItem(s.key(i)!)),
    );
    expect(stored).toEqual(['{"displayName":"Lin","id":"u1"}']);
    expect(await loadAuthSession(ED)).toBe(joined);

    resetBrowserSessionTokensForTests(); // a page reload
    expect(await loadAuthSession(ED)).toBe('{"displayName":"Lin","id":"u1"}');
  });

  it('clears on null or blank text and ignores a payload that does not split', async () => {
    await saveAuthSession(ED, session);
    await saveAuthSession(ED, '[1]');
    expect(await loadAuthSession(ED)).toBe(joined);
    await saveAuthSession(ED, '  ');
    expect(await loadAuthSession(ED)).toBeNull();
    await saveAuthSession(ED, session);
    await saveAuthSession(ED, null);
    expect(await loadAuthSession(ED)).toBeNull();
  });

  it('moves an older local-storage session once', async () => {
    localStorage.setItem(legacySessionKey(ED), session);
    expect(await loadAuthSession(ED)).toBe(joined);
    expect(localStorage.getItem(legacySessionKey(ED))).toBeNull();
    expect(await loadAuthSession(ED)).toBe(joined);
  });

  it('drops corrupt stored metadata', async () => {
    sessionStorage.setItem(sessionMetaKey(ED), '{"id":');
    expect(await loadAuthSession(ED)).toBeNull();
    expect(sessionStorage.getItem(sessionMetaKey(ED))).toBeNull();
  });

  it('keeps editions apart', async () => {
    await saveAuthSession(ED, session);
    expect(await loadAuthSession('zentrova-global')).toBeNull();
  });
});
