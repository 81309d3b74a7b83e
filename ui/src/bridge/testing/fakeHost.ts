// A stand-in for the object the native host injects, for Vitest tests.
// Handlers answer commands; one that throws makes the call reject with the
// thrown value, as the host rejects with plain failure text.
import type { HostBridgeObject } from '../hostGlobal';

export type FakeHandler = (args: Record<string, unknown>) => unknown;

export interface FakeHost {
  calls: { command: string; args: Record<string, unknown> }[];
  handlers: Record<string, FakeHandler>;
  uninstall(): void;
}

export function installFakeHost(handlers: Record<string, FakeHandler> = {}): FakeHost {
  const fake: FakeHost = {
    calls: [],
    handlers,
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
    listen: () => () => {},
  };
  window.__STUDIO_HOST__ = bridge;
  return fake;
}
