// Subscribes to host events. Loaded lazily, on the first subscription.
import { hostBridge, type HostEvent } from './hostGlobal';

export function listen<T>(event: string, handler: (event: HostEvent<T>) => void): () => void {
  const host = hostBridge();
  if (!host) return () => {};
  return host.listen(event, handler as (event: HostEvent) => void);
}
