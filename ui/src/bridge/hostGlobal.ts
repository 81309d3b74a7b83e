// The object the native host injects at document start. Its presence is the
// one test for "running inside the host".

export interface HostEvent<T = unknown> {
  event: string;
  payload: T;
}

export interface HostBridgeObject {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: HostEvent) => void): () => void;
  /** The host's own endpoints for large payloads (raw bodies, no JSON escaping). */
  endpoints?: { vault?: string };
}

declare global {
  interface Window {
    __STUDIO_HOST__?: HostBridgeObject;
  }
}

export function hostBridge(): HostBridgeObject | undefined {
  return typeof window === 'undefined' ? undefined : window.__STUDIO_HOST__;
}

export function isInsideHost(): boolean {
  return hostBridge() !== undefined;
}

/** The message of a rejection: an Error's message, else its text form. */
export function rejectionMessage(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  return String(reason);
}
