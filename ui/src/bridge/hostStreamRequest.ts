// Streamed backend answers: inside the host, `zv_api_stream_request` sends the
// body as "studio://http-stream-chunk" events tagged with our stream id.
import type { Result } from '../result';
import { invokeHost, isInsideHost } from './bridge';
import { gatewayArgs, hostRequest, withBrowserFetch, type HostRequestOptions, type HostResponse } from './hostRequest';

export const STREAM_CHUNK_EVENT = 'studio://http-stream-chunk';
const STREAM_COMMAND = 'zv_api_stream_request' as const;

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

/**
 * Status and the whole body, with each piece of the body handed to `onChunk`
 * as it arrives; the error is the host's (or fetch's) message. A host without
 * the streaming command is asked for the plain request instead.
 */
export async function hostStreamRequest(
  url: string,
  options: HostRequestOptions = {},
  onChunk?: ChunkCallback,
): Promise<Result<HostResponse>> {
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
    const answer = await invokeHost(STREAM_COMMAND, { streamId, ...gatewayArgs(url, options) });
    if (!answer.ok && received === 0 && isMissingStreamCommand(answer.error)) return hostRequest(url, options);
    return answer;
  } finally {
    unsubscribe?.();
  }
}

async function browserStream(
  url: string,
  options: HostRequestOptions,
  onChunk?: ChunkCallback,
): Promise<Result<HostResponse>> {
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
