// The UI side of the host bridge: lazily loaded invoke and listen. Calls
// answer a Result and never throw.
import type { Result } from '../result';
import type { HostAnswer, HostArgs, HostCommandName } from './hostCommands';
import { isInsideHost, type HostEvent } from './hostGlobal';

export { isInsideHost, rejectionMessage } from './hostGlobal';
export type { HostAnswer, HostArgs, HostCommandName } from './hostCommands';

/** The argument object may be left out where the command needs no argument. */
// eslint-disable-next-line @typescript-eslint/no-empty-object-type -- `{}`: an object without keys
type ArgsParam<K extends HostCommandName> = {} extends HostArgs<K> ? [args?: HostArgs<K>] : [args: HostArgs<K>];

/** Runs a host command; outside the host, or when it fails, the error is its text. */
export async function invokeHost<K extends HostCommandName>(
  command: K,
  ...[args]: ArgsParam<K>
): Promise<Result<HostAnswer<K>>> {
  const { invoke } = await import('./invoke');
  return (await invoke(command, args ?? {})) as Result<HostAnswer<K>>;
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
