// Typed access to the studio core (C++ compiled to WebAssembly).
import { instantiateStudioCore, type StudioCoreInstance } from './wasmInstance.js';

export type CoreResult<T> = { ok: true; value: T } | { ok: false; error: string };

export class StudioCore {
  constructor(private readonly instance: StudioCoreInstance) {}

  /** Calls one core function; never throws. */
  call<T>(name: string, args: object = {}): CoreResult<T> {
    try {
      return JSON.parse(this.instance.call(name, JSON.stringify(args))) as CoreResult<T>;
    } catch (error) {
      return { ok: false, error: `studio core failed in ${name}: ${String(error)}` };
    }
  }

  /** Like call, for functions whose failure is a programming error. */
  value<T>(name: string, args: object = {}): T {
    const result = this.call<T>(name, args);
    if (!result.ok) throw new Error(result.error);
    return result.value;
  }
}

export async function createStudioCore(bytes: BufferSource): Promise<StudioCore> {
  return new StudioCore(await instantiateStudioCore(bytes));
}

let shared: Promise<StudioCore> | null = null;

/** The page's core, fetched from the bundled module once. */
export function loadStudioCore(): Promise<StudioCore> {
  if (!shared) {
    shared = (async () => {
      const { default: url } = await import('./generated/studio_core.wasm?url');
      const response = await fetch(url);
      if (!response.ok) throw new Error(`could not load the studio core (${response.status})`);
      return createStudioCore(await response.arrayBuffer());
    })();
    shared.catch(() => {
      shared = null;
    });
  }
  return shared;
}
