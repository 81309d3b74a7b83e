// Calls one host command. Loaded lazily, on the first call.
import { failure, ok, type Result } from '../result';
import { hostBridge, rejectionMessage } from './hostGlobal';

/** The host's answer, or its failure text (the host rejects with plain text). */
export async function invoke(command: string, args: Record<string, unknown> = {}): Promise<Result<unknown>> {
  const host = hostBridge();
  if (!host) return failure(`Not running inside the studio host: ${command}`);
  try {
    return ok(await host.invoke(command, args));
  } catch (reason) {
    return failure(rejectionMessage(reason));
  }
}
