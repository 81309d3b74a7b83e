// Calls one host command. Loaded lazily, on the first call.
import { hostBridge } from './hostGlobal';

export async function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const host = hostBridge();
  if (!host) throw new Error(`Not running inside the studio host: ${command}`);
  return (await host.invoke(command, args)) as T;
}
