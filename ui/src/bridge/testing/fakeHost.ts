// A stand-in for the object the native host injects, for Vitest tests.
// Handlers answer commands; one that throws makes the call reject with the
// thrown value, as the host rejects with plain failure text.
import type { HostBridgeObject, HostEvent } from '../hostGlobal';

export type FakeHandler = (args: Record<string, unknown>) => unknown;

export interface FakeHost {
  calls: { command: string; args: Record<string, unknown> }[];
  handlers: Record<string, FakeHandler>;
  /** Sends a host event to its current listeners. */
  emit(event: string, payload?: unknown): void;
  /** Whether anything listens to an event (subscriptions are made lazily). */
  hasListener(event: string): boolean;
  uninstall(): void;
}

export function installFakeHost(handlers: Record<string, FakeHandler> = {}): FakeHost {
  const listeners = new Map<string, Set<(event: HostEvent) => void>>();
  const fake: FakeHost = {
    calls: [],
    handlers,
    emit: (event, payload = null) => {
      for (const listener of [...(listeners.get(event) ?? [])]) listener({ event, payload });
    },
    hasListener: (event) => (listeners.get(event)?.size ?? 0) > 0,
    uninstall: () => {
      delete window.__STUDIO_HOST__;
    },
  };
  const bridge: HostBridgeObject = {
    async invoke(command, args = {}) {
      fake.calls.push({ command, args });
      const handler = fake.handlers[command];
      if (!handler) throw `Command ${command} not found`;
      return handler(args);
    },
    listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set.add(handler));
      return () => set.delete(handler);
    },
  };
  window.__STUDIO_HOST__ = bridge;
  return fake;
}
