// The result and options of every backend call.

/** `ApiResult`: the one shape every endpoint call answers with; never thrown. */
export type ApiResult<T = unknown> =
  | { ok: true; status: number; data: T }
  | { ok: false; status: number; errorCode: string; errorMessage: string };

export interface ApiRequestOptions {
  /** "GET" by default ("POST" for streams). */
  method?: string;
  /** Any JSON value, sent as JSON text; a given null is sent as "null". */
  body?: unknown;
  /** Access token, sent as "Authorization: Bearer …". */
  token?: string;
  anonymousSessionId?: string;
  idempotencyKey?: string;
  /** "application/json" by default ("text/event-stream" for streams). */
  accept?: string;
  /** Overall time limit handed to the transport (the host's 20 s otherwise). */
  timeoutMs?: number;
}

export type ChunkCallback = (chunk: string) => void;

/** A failure made by the client itself (an input check, a missing session, …). */
export function apiFailure(status: number, errorCode: string, errorMessage: string): ApiResult<never> {
  return { ok: false, status, errorCode, errorMessage };
}
