// Backend requests through the host's gateway (`zv_api_request`); in a plain
// browser (development) the same request with fetch, without the allow-list.
import { failure, ok, type Result } from '../result';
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
export function gatewayArgs(url: string, options: HostRequestOptions) {
  return {
    method: options.method ?? 'GET',
    url,
    headers: options.headers ?? {},
    body: options.body ?? null,
    timeoutMs: options.timeoutMs ?? null,
  };
}

/** Status and body whatever the status; the error is the host's (or fetch's) message. */
export async function hostRequest(url: string, options: HostRequestOptions = {}): Promise<Result<HostResponse>> {
  if (isInsideHost()) return invokeHost('zv_api_request', gatewayArgs(url, options));
  return withBrowserFetch(url, options, async (response) => ({
    status: response.status,
    body: await response.text(),
  }));
}

/**
 * Runs a fetch with the options and hands the response to `read`; the request
 * (body included) is aborted after `timeoutMs` when given, without clamping.
 * A failed fetch or read is the error.
 */
export async function withBrowserFetch<T>(
  url: string,
  options: HostRequestOptions,
  read: (response: Response) => Promise<T>,
): Promise<Result<T>> {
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
    return ok(await read(response));
  } catch (error) {
    return failure(rejectionMessage(error));
  } finally {
    if (timer !== undefined) clearTimeout(timer);
  }
}
