// Backend requests through the host's gateway (`zv_api_request`); in a plain
// browser (development) the same request with fetch, without the allow-list.
import { invokeHost, isInsideHost, rejectionMessage } from './bridge';

export interface HostRequestOptions {
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  timeoutMs?: number;
}

/** `ZvHttpResponse`: the final status and the whole body as text. */
export interface HostResponse {
  status: number;
  body: string;
}

/** The named arguments shared by both gateway commands. */
export function gatewayArgs(url: string, options: HostRequestOptions): Record<string, unknown> {
  return {
    method: options.method ?? 'GET',
    url,
    headers: options.headers ?? {},
    body: options.body ?? null,
    timeoutMs: options.timeoutMs ?? null,
  };
}

/** Resolves with status and body whatever the status; throws with the host's message. */
export async function hostRequest(url: string, options: HostRequestOptions = {}): Promise<HostResponse> {
  if (isInsideHost()) {
    try {
      return await invokeHost<HostResponse>('zv_api_request', gatewayArgs(url, options));
    } catch (error) {
      throw new Error(rejectionMessage(error));
    }
  }
  return withBrowserFetch(url, options, async (response) => ({
    status: response.status,
    body: await response.text(),
  }));
}

/**
 * Runs a fetch with the options and hands the response to `read`; the request
 * (body included) is aborted after `timeoutMs` when given, without clamping.
 */
export async function withBrowserFetch<T>(
  url: string,
  options: HostRequestOptions,
  read: (response: Response) => Promise<T>,
): Promise<T> {
  const controller = new AbortController();
  const timer =
    options.timeoutMs === undefined ? undefined : setTimeout(() => controller.abort(), options.timeoutMs);
  try {
    const response = await fetch(url, {
      method: options.method ?? 'GET',
      headers: options.headers ?? {},
      body: options.body,
      signal: controller.signal,
    });
    return await read(response);
  } finally {
    if (timer !== undefined) clearTimeout(timer);
  }
}
