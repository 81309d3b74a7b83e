import { afterEach, describe, expect, it, vi } from 'vitest';
import { anonymousSessionIdFor, anonymousSessionKey } from './anonymousSession';
import { newIdempotencyKey } from './idempotency';

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('anonymous session ids', () => {
  it('keeps a stored id of 16 characters and replaces one of 15', () => {
    localStorage.setItem(anonymousSessionKey('wexo-cn'), 'a'.repeat(16));
    expect(anonymousSessionIdFor('wexo-cn')).toBe('a'.repeat(16));
    localStorage.setItem(anonymousSessionKey('wexo-cn'), 'b'.repeat(15));
    const fresh = anonymousSessionIdFor('wexo-cn');
    expect(fresh).not.toBe('b'.repeat(15));
    expect(localStorage.getItem(anonymousSessionKey('wexo-cn'))).toBe(fresh);
    expect(anonymousSessionIdFor('wexo-cn')).toBe(fresh);
  });

  it('answers an ephemeral id when the storage refuses', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    expect(anonymousSessionIdFor('zentrova-global')).toBe('anon-ephemeral-zentrova-global');
  });
});

describe('idempotency keys', () => {
  it('are version 4 UUIDs, also without randomUUID', () => {
    const form = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
    expect(newIdempotencyKey()).toMatch(form);
    const original = globalThis.crypto.randomUUID;
    Object.defineProperty(globalThis.crypto, 'randomUUID', { value: undefined, configurable: true });
    try {
      const keys = new Set(Array.from({ length: 20 }, newIdempotencyKey));
      for (const key of keys) expect(key).toMatch(form);
      expect(keys.size).toBe(20);
    } finally {
      Object.defineProperty(globalThis.crypto, 'randomUUID', { value: original, configurable: true });
    }
  });
});
