// Waiting until the document of an account key is in memory: a sync that
// starts with a new token (sign-in, start-up) must not flush or merge into
// the document that is being replaced.
import type { StudioRuntime } from '../../shell/store/feature';

/** How long a sync step waits for a document to load before giving up. */
export const VAULT_WAIT_MS = 15000;

export function waitForVault(rt: StudioRuntime, accountKey: string, timeoutMs = VAULT_WAIT_MS): Promise<boolean> {
  const ready = () => {
    const { vault } = rt.state();
    return vault.loaded && vault.accountKey === accountKey;
  };
  if (ready()) return Promise.resolve(true);
  return new Promise((resolve) => {
    const stop = rt.store.subscribe(() => {
      if (!ready()) return;
      finish(true);
    });
    const timer = setTimeout(() => finish(false), timeoutMs);
    function finish(loaded: boolean) {
      clearTimeout(timer);
      stop();
      resolve(loaded);
    }
  });
}
