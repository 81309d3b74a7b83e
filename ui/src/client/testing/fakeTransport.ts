// A stand-in for the host's gateway in unit tests: routes answer requests by
// method and path; every request is recorded (headers and body included).
import type { HostRequestOptions, HostResponse } from '../../bridge/hostRequest';
import type { ApiTransport } from '../apiRequest';
import { failure, ok, type Result } from '../../result';

export interface RecordedRequest {
  method: string;
  url: string;
  path: string;
  headers: Record<string, string>;
  body: string | undefined;
  json: unknown;
}

/** Answers a request: a response, or a thrown error for a transport failure. */
export type Route = (request: RecordedRequest) => HostResponse | Promise<HostResponse>;

export interface FakeTransport extends ApiTransport {
  requests: RecordedRequest[];
  routes: Map<string, Route>;
  /** `route('POST /api/x', …)`; a later route for the same key replaces it. */
  route(key: string, answer: Route | HostResponse): void;
  /** Requests to one path. */
  to(path: string): RecordedRequest[];
}

export const json = (status: number, body: unknown): HostResponse => ({ status, body: JSON.stringify(body) });

export function fakeTransport(): FakeTransport {
  const requests: RecordedRequest[] = [];
  const routes = new Map<string, Route>();
  const handle = async (url: string, options: HostRequestOptions): Promise<Result<HostResponse>> => {
    const path = url.replace(/^https?:\/\/[^/]+/, '');
    const method = options.method ?? 'GET';
    let parsed: unknown;
    try {
      parsed = options.body === undefined ? undefined : JSON.parse(options.body);
    } catch {
      parsed = undefined;
    }
    const request: RecordedRequest = { method, url, path, headers: { ...(options.headers ?? {}) }, body: options.body, json: parsed };
    requests.push(request);
    const route = routes.get(`${method} ${path.split('?')[0]}`);
    if (!route) return ok({ status: 404, body: JSON.stringify({ error: 'NOT_FOUND' }) });
    try {
      return ok(await route(request));
    } catch (error) {
      // A route that throws is a transport failure, as the host reports one.
      return failure(error instanceof Error ? error.message : String(error));
    }
  };
  return {
    requests,
    routes,
    route(key, answer) {
      routes.set(key, typeof answer === 'function' ? answer : () => answer);
    },
    to: (path) => requests.filter((r) => r.path === path),
    request: (url, options) => handle(url, options),
    async stream(url, options, onChunk) {
      const response = await handle(url, options);
      if (response.ok && response.value.status >= 200 && response.value.status < 300 && response.value.body) {
        onChunk?.(response.value.body);
      }
      return response;
    },
  };
}
