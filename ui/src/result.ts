// The one result shape of the UI's core and bridge facades: a value, or an
// error text. Facades answer with it and never throw; the caller decides what
// a failure means on its screen.

export type Result<T> = { ok: true; value: T } | { ok: false; error: string };

export const ok = <T>(value: T): Result<T> => ({ ok: true, value });

export const failure = <T = never>(error: string): Result<T> => ({ ok: false, error });

/** Success without a value. */
export const done: Result<void> = { ok: true, value: undefined };

/** The value, or `fallback` when the result is a failure. */
export function valueOr<T, F = T>(result: Result<T>, fallback: F): T | F {
  return result.ok ? result.value : fallback;
}

/** Applies `f` to a value; a failure passes through unchanged. */
export function mapResult<T, U>(result: Result<T>, f: (value: T) => U): Result<U> {
  return result.ok ? { ok: true, value: f(result.value) } : result;
}

