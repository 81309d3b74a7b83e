import { afterEach, describe, expect, it, vi } from 'vitest';
import { invokeHost, isInsideHost, listenHost, rejectionMessage } from './bridge';
import type { HostBridgeObject, HostEvent } from './hostGlobal';

// A stand-in for the object the host injects, with its own event fan-out.
function fakeHost(): HostBridgeObject & { emit(event: string, payload: unknown): void } {
  const listeners = new Map<string, Set<(e: HostEvent) => void>>();
  return {
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => ({ command, args })),
    listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(handler);
      return () => listeners.get(event)!.delete(handler);
    },
    emit(event, payload) {
      for (const h of listeners.get(event) ?? []) h({ event, payload });
    },
  };
}

afterEach(() => {
  delete window.__STUDIO_HOST__;
});

describe('bridge', () => {
  it('knows whether it runs inside the host', () => {
    expect(isInsideHost()).toBe(false);
    window.__STUDIO_HOST__ = fakeHost();
    expect(isInsideHost()).toBe(true);
  });

  it('invokes host commands with their named arguments', async () => {
    window.__STUDIO_HOST__ = fakeHost();
    await expect(invokeHost('reveal_in_finder', { path: '/x' })).resolves.toEqual({
      ok: true,
      value: { command: 'reveal_in_finder', args: { path: '/x' } },
    });
  });

  it('answers an error outside the host and for a rejection', async () => {
    await expect(invokeHost('get_platform_runtime_info')).resolves.toMatchObject({
      ok: false,
      error: expect.stringMatching(/Not running inside/),
    });
    window.__STUDIO_HOST__ = { ...fakeHost(), invoke: async () => Promise.reject('Command x not found') };
    await expect(invokeHost('restart_app')).resolves.toEqual({ ok: false, error: 'Command x not found' });
  });

  it('delivers events to every listener until each unsubscribes', async () => {
    const host = fakeHost();
    window.__STUDIO_HOST__ = host;
    const a: unknown[] = [];
    const b: unknown[] = [];
    const stopA = listenHost<string>('studio://navigate', (e) => a.push(e.payload));
    const stopB = listenHost<string>('studio://navigate', (e) => b.push(e.payload));
    await vi.dynamicImportSettled();
    host.emit('studio://navigate', 'vault');
    stopA();
    host.emit('studio://navigate', 'camps');
    stopB();
    host.emit('studio://navigate', 'sprint');
    expect(a).toEqual(['vault']);
    expect(b).toEqual(['vault', 'camps']);
  });

  it('an unsubscribe before the module loads still prevents delivery', async () => {
    const host = fakeHost();
    window.__STUDIO_HOST__ = host;
    const seen: unknown[] = [];
    listenHost('desktop-check-update', (e) => seen.push(e.payload))();
    await vi.dynamicImportSettled();
    host.emit('desktop-check-update', null);
    expect(seen).toEqual([]);
  });

  it('subscribing outside the host is a no-op', () => {
    expect(() => listenHost('studio://navigate', () => {})()).not.toThrow();
  });

  it('passes failures on as message text', () => {
    expect(rejectionMessage(new Error('Command x not found'))).toBe('Command x not found');
    expect(rejectionMessage('Only HTTPS external URLs may be opened.')).toBe(
      'Only HTTPS external URLs may be opened.',
    );
  });
});
