// The one request helper of the backend: builds the URL and headers, sends
// through the host's gateway (or fetch outside the host), repeats a request
// once after a token refresh on 401, and turns every outcome into an
// `ApiResult`. Nothing throws out of it.
import { hostRequest, type HostRequestOptions, type HostResponse } from '../bridge/hostRequest';
import { hostStreamRequest } from '../bridge/hostStreamRequest';
import { decodeApiError, networkErrorMessage } from '../core/clientRules';
import type { StudioCore } from '../core/studioCore';
import { valueOr, type Result } from '../result';
import type { ApiRequestOptions, ApiResult, ChunkCallback } from './apiTypes';
import { replacementToken } from './tokenProvider';

/** Sends one request: status and body whatever the status, or the transport's failure text. */
export interface ApiTransport {
  request(url: string, options: HostRequestOptions): Promise<Result<HostResponse>>;
  stream(url: string, options: HostRequestOptions, onChunk?: ChunkCallback): Promise<Result<HostResponse>>;
}

export const hostTransport: ApiTransport = { request: hostRequest, stream: hostStreamRequest };

// Used only if the core itself cannot answer (the messages are the core's).
const NETWORK_FALLBACK = '网络连接异常，请检查网络设置。';
const BUSY_FALLBACK = '网络或服务暂时繁忙，请稍后再试。';

// The host refuses bodies over 64 MiB; the same limit holds outside it.
const MAX_BODY_CHARS = 64 * 1024 * 1024;

let configured: { core: StudioCore; transport: ApiTransport } | null = null;

/** Called once by the app root (and by tests, with a fake transport). */
export function configureApiClient(core: StudioCore, transport: ApiTransport = hostTransport): void {
  configured = { core, transport };
}

function client() {
  if (!configured) throw new Error('The API client is used before the app root configured it.');
  return configured;
}

export function apiUrl(baseUrl: string, path: string): string {
  return `${baseUrl.endsWith('/') ? baseUrl.slice(0, -1) : baseUrl}${path}`;
}

function requestOf(options: ApiRequestOptions, defaults: { method: string; accept: string }, token?: string): HostRequestOptions {
  const headers: Record<string, string> = { Accept: options.accept ?? defaults.accept };
  const hasBody = options.body !== undefined;
  if (hasBody) headers['Content-Type'] = 'application/json';
  if (token) headers.Authorization = `Bearer ${token}`;
  if (options.anonymousSessionId) headers['X-Anonymous-Session-Id'] = options.anonymousSessionId;
  if (options.idempotencyKey) headers['Idempotency-Key'] = options.idempotencyKey;
  const request: HostRequestOptions = { method: options.method ?? defaults.method, headers };
  if (hasBody) request.body = JSON.stringify(options.body) ?? 'null';
  if (options.timeoutMs !== undefined) request.timeoutMs = options.timeoutMs;
  return request;
}

type Outcome = { answered: true; response: HostResponse } | { answered: false; message: string };

async function send(run: () => Promise<Result<HostResponse>>): Promise<Outcome> {
  try {
    const sent = await run();
    if (!sent.ok) return { answered: false, message: sent.error };
    const response = sent.value;
    if (typeof response?.status !== 'number' || typeof response.body !== 'string') {
      return { answered: false, message: 'malformed answer from the transport' };
    }
    if (response.body.length > MAX_BODY_CHARS) {
      return { answered: false, message: `response body exceeds ${MAX_BODY_CHARS >> 20} MiB` };
    }
    return { answered: true, response };
  } catch (error) {
    const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
    return { answered: false, message };
  }
}

async function withTokenRetry(
  options: ApiRequestOptions,
  attempt: (token: string | undefined) => Promise<Outcome>,
): Promise<Outcome> {
  const first = await attempt(options.token);
  if (!first.answered || first.response.status !== 401 || !options.token) return first;
  const token = await replacementToken(options.token);
  return token ? attempt(token) : first;
}

function parseJson(body: string): unknown {
  if (body.trim() === '') return {};
  try {
    return JSON.parse(body) ?? {};
  } catch {
    return {};
  }
}

function toResult<T>(outcome: Outcome, data: (body: string) => unknown): ApiResult<T> {
  const { core } = client();
  if (!outcome.answered) {
    const errorMessage = valueOr(networkErrorMessage(core, outcome.message), NETWORK_FALLBACK);
    return { ok: false, status: 0, errorCode: 'NETWORK_ERROR', errorMessage };
  }
  const { status, body } = outcome.response;
  if (status >= 200 && status <= 299) return { ok: true, status, data: data(body) as T };
  const { errorCode, errorMessage } = valueOr(decodeApiError(core, status, body), {
    errorCode: `HTTP_${status}`,
    errorMessage: BUSY_FALLBACK,
  });
  return { ok: false, status, errorCode, errorMessage };
}

/** A JSON request; `data` is the parsed body ({} when empty, not JSON or null). */
export async function apiRequest<T = unknown>(baseUrl: string, path: string, options: ApiRequestOptions = {}): Promise<ApiResult<T>> {
  const { transport } = client();
  const url = apiUrl(baseUrl, path);
  const defaults = { method: 'GET', accept: 'application/json' };
  const outcome = await withTokenRetry(options, (token) => send(() => transport.request(url, requestOf(options, defaults, token))));
  return toResult<T>(outcome, parseJson);
}

/** A streamed request; `data` is the whole body text; `onChunk` sees decoded pieces as they arrive. */
export async function apiStreamRequest(
  baseUrl: string,
  path: string,
  options: ApiRequestOptions = {},
  onChunk?: ChunkCallback,
): Promise<ApiResult<string>> {
  const { transport } = client();
  const url = apiUrl(baseUrl, path);
  const defaults = { method: 'POST', accept: 'text/event-stream' };
  const outcome = await withTokenRetry(options, (token) =>
    send(() => transport.stream(url, requestOf(options, defaults, token), onChunk)),
  );
  return toResult<string>(outcome, (body) => body);
}
