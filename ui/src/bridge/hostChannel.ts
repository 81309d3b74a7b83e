// The host channel: where the host's web-process extension offers it, a
// request for one of the host's endpoints travels beside a message of the web
// process, its body in shared memory, instead of in the URL scheme's small
// pieces. The answer's body comes back as bytes. Never throws.
import { failure, ok, type Result } from '../result';
import { rejectionMessage } from './hostGlobal';

type ChannelDone = (status: number, body: Uint8Array | null, error: string | null) => void;

export interface HostChannelObject {
  request(method: string, path: string, query: string, body: Uint8Array | null, done: ChannelDone): void;
}

declare global {
  interface Window {
    __STUDIO_HOST_CHANNEL__?: HostChannelObject;
  }
}

export function hostChannel(): HostChannelObject | undefined {
  if (typeof window === 'undefined') return undefined;
  const channel = window.__STUDIO_HOST_CHANNEL__;
  return typeof channel?.request === 'function' ? channel : undefined;
}

export interface ChannelAnswer {
  status: number;
  body: Uint8Array;
}

/** One request; a failure when it never reached the host (status 0) or the channel threw. */
export function channelRequest(
  channel: HostChannelObject,
  method: string,
  path: string,
  query: string,
  body: Uint8Array | null = null,
): Promise<Result<ChannelAnswer>> {
  return new Promise((settle) => {
    try {
      channel.request(method, path, query, body, (status, answer, error) => {
        if (status === 0 || answer === null) settle(failure(error ?? 'the host did not answer'));
        else settle(ok({ status, body: answer }));
      });
    } catch (error) {
      settle(failure(rejectionMessage(error)));
    }
  });
}
