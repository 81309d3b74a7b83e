// The storefront's calls against the reference backend in tests: the
// backend's transport (client/testing/referenceBackend) seen through the
// storefront's `StoreApi`, as one account or without a token.
import type { ReferenceBackend } from '../../../client/testing/referenceBackend';
import type { StoreApi, StoreApiResult } from '../storeApi';

const parse = (text: string): Record<string, unknown> => {
  try {
    const value: unknown = JSON.parse(text);
    return value && typeof value === 'object' ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
};

/** Calls of the storefront as the account of `token` (none: public and test-control calls). */
export function storeApiOf(backend: ReferenceBackend, token?: string): StoreApi {
  return async <T,>(path: string, options: { method?: string; body?: unknown; idempotencyKey?: string } = {}) => {
    const sent = await backend.transport.request(`https://localhost${path}`, {
      method: options.method ?? 'GET',
      headers: {
        Accept: 'application/json',
        ...(options.body === undefined ? {} : { 'Content-Type': 'application/json' }),
        ...(token ? { Authorization: `Bearer ${token}` } : {}),
        ...(options.idempotencyKey ? { 'Idempotency-Key': options.idempotencyKey } : {}),
      },
      body: options.body === undefined ? undefined : JSON.stringify(options.body),
    });
    if (!sent.ok) return { ok: false, status: 0, errorCode: 'NETWORK_ERROR', errorMessage: sent.error };
    const { status, body } = sent.value;
    const data = parse(body);
    if (status >= 200 && status < 300) return { ok: true, status, data } as StoreApiResult<T>;
    const error = (data.error ?? {}) as { code?: string; message?: string };
    return { ok: false, status, errorCode: error.code ?? 'HTTP_ERROR', errorMessage: error.message ?? body };
  };
}
