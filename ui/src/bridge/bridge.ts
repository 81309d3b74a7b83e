// The UI side of the host bridge: lazily loaded invoke and listen.
import { isInsideHost, type HostEvent } from './hostGlobal';

export { isInsideHost, rejectionMessage } from './hostGlobal';

export async function invokeHost<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const { invoke } = await import('./invoke');
  return invoke<T>(command, args);
}

/**
 * Subscribes inside the host; outside it is a no-op. The returned function
 * unsubscribes, also when called before the module finished loading.
 */
export function listenHost<T>(event: string, handler: (event: HostEvent<T>) => void): () => void {
  if (!isInsideHost()) return () => {};
  let unsubscribe: (() => void) | null = null;
  let cancelled = false;
  void import('./events').then(({ listen }) => {
    if (!cancelled) unsubscribe = listen<T>(event, handler);
  });
  return () => {
    cancelled = true;
    unsubscribe?.();
  };
}
