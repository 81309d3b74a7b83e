// A backend for storefront tests: each path answers from a queue of scripted
// answers (the last one repeats), and every call is recorded.
import type { StoreApi, StoreApiOptions, StoreApiResult } from '../storeApi';

export interface RecordedCall {
  path: string;
  options: StoreApiOptions;
}

type Answer = StoreApiResult | (() => StoreApiResult | Promise<StoreApiResult>);

export function ok<T>(data: T, status = 200): StoreApiResult<T> {
  return { ok: true, status, data };
}

export function failure(errorCode: string, errorMessage: string, status = 400): StoreApiResult<never> {
  return { ok: false, status, errorCode, errorMessage };
}

export function scriptedStoreApi() {
  const script = new Map<string, Answer[]>();
  const calls: RecordedCall[] = [];
  const api: StoreApi = async <T,>(path: string, options: StoreApiOptions = {}) => {
    calls.push({ path, options });
    const queue = script.get(path);
    if (!queue || queue.length === 0) return failure('NOT_FOUND', `no answer scripted for ${path}`, 404) as StoreApiResult<T>;
    const next = queue.length > 1 ? queue.shift()! : queue[0];
    return (await (typeof next === 'function' ? next() : next)) as StoreApiResult<T>;
  };
  return {
    api,
    calls,
    /** Answers for a path, in order; the last one repeats. */
    on(path: string, ...answers: Answer[]) {
      script.set(path, answers);
    },
    callsTo: (path: string) => calls.filter((c) => c.path === path),
  };
}
