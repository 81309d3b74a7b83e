// Streamed backend answers: inside the host, `zv_api_stream_request` sends the
// body as "studio://http-stream-chunk" events tagged with our stream id.
import { invokeHost, isInsideHost, rejectionMessage } from './bridge';
import { gatewayArgs, hostRequest, withBrowserFetch, type HostRequestOptions, type HostResponse } from './hostRequest';

export const STREAM_CHUNK_EVENT = 'studio://http-stream-chunk';
const STREAM_COMMAND = 'zv_api_stream_request';

/** `ZvStreamChunkEvent` */
export interface StreamChunkEvent {
  streamId: string;
  chunk: string;
}

export type ChunkCallback = (chunk: string) => void;

/** A random UUID, or a time-and-random id where the web view offers none. */
export function newStreamId(): string {
  const uuid = globalThis.crypto?.randomUUID?.bind(globalThis.crypto);
  if (uuid) return uuid();
  let suffix = '';
  while (suffix.length < 7) suffix += Math.floor(Math.random() * 36).toString(36);
  return `stream-${Date.now()}-${suffix}`;
}

/** An older host without the streaming command answers with one of these. */
export function isMissingStreamCommand(message: string): boolean {
  return new RegExp(`command\\s+${STREAM_COMMAND}\\s+not\\s+found|unknown\\s+command`, 'i').test(message);
}

export async function hostStreamRequest(
  url: string,
  options: HostRequestOptions = {},
  onChunk?: ChunkCallback,
): Promise<HostResponse> {
  if (!isInsideHost()) return browserStream(url, options, onChunk);

  const streamId = newStreamId();
  let received = 0;
  let unsubscribe: (() => void) | undefined;
  if (onChunk) {
    // Subscribed before invoking, so no early piece is missed.
    const { listen } = await import('./events');
    unsubscribe = listen<StreamChunkEvent>(STREAM_CHUNK_EVENT, ({ payload }) => {
      if (payload?.streamId !== streamId || typeof payload.chunk !== 'string') return;
      received += 1;
      onChunk(payload.chunk);
    });
  }
  try {
    return await invokeHost<HostResponse>(STREAM_COMMAND, { streamId, ...gatewayArgs(url, options) });
  } catch (error) {
    const message = rejectionMessage(error);
    if (received === 0 && isMissingStreamCommand(message)) return hostRequest(url, options);
    throw new Error(message);
  } finally {
    unsubscribe?.();
  }
}

async function browserStream(
  url: string,
  options: HostRequestOptions,
  onChunk?: ChunkCallback,
): Promise<HostResponse> {
  return withBrowserFetch(url, options, async (response) => {
    if (response.ok && response.body) {
      const decoder = new TextDecoder('utf-8');
      const reader = response.body.getReader();
      let text = '';
      const deliver = (piece: string) => {
        if (!piece) return;
        text += piece;
        onChunk?.(piece);
      };
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        deliver(decoder.decode(value, { stream: true }));
      }
      deliver(decoder.decode());
      return { status: response.status, body: text };
    }
    const text = await response.text();
    if (response.ok && text) onChunk?.(text);
    return { status: response.status, body: text };
  });
}
