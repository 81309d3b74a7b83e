// Typed access to the studio core (C++ compiled to WebAssembly): every core
// function by name, with the argument object and answer value of its map
// entry (./functions/). Calls never throw.
import {
  instantiateStudioCore,
  instantiateStudioCoreModule,
  instantiateStudioCoreStreaming,
  type StudioCoreInstance,
} from './wasmInstance.js';
import type { Result } from '../result';
import type { CoreArgs, CoreFunctionName, CoreValue } from './functions';

export type { CoreArgs, CoreFunctionName, CoreFunctions, CoreValue } from './functions';

/** The argument object is optional where the function needs none of its keys. */
// eslint-disable-next-line @typescript-eslint/no-empty-object-type -- `{}`: an object without keys
type ArgsParam<K extends CoreFunctionName> = {} extends CoreArgs<K> ? [args?: CoreArgs<K>] : [args: CoreArgs<K>];

export class StudioCore {
  constructor(private readonly instance: StudioCoreInstance) {}

  /** Calls one core function; a failure of the call or of the core is an error result. */
  call<K extends CoreFunctionName>(name: K, ...[args]: ArgsParam<K>): Result<CoreValue<K>> {
    try {
      return JSON.parse(this.instance.call(name, JSON.stringify(args ?? {}))) as Result<CoreValue<K>>;
    } catch (error) {
      return { ok: false, error: `studio core failed in ${name}: ${String(error)}` };
    }
  }

  /**
   * `call` with one large string argument passed beside the JSON: it is not
   * escaped into the arguments and parsed back (the vault document on load).
   */
  callWithText<K extends CoreFunctionName, T extends TextKey<K>>(
    name: K,
    args: Omit<CoreArgs<K>, T>,
    key: T,
    text: string | Uint8Array,
  ): Result<CoreValue<K>> {
    try {
      return JSON.parse(this.instance.callTextIn(name, JSON.stringify(args), key, text)) as Result<CoreValue<K>>;
    } catch (error) {
      return { ok: false, error: `studio core failed in ${name}: ${String(error)}` };
    }
  }

  /**
   * `call` whose answer's string member `key` comes back as UTF-8 bytes beside
   * the value (where it reads null): a large text (the vault document on
   * save) is neither escaped into the answer nor parsed out of it. The bytes
   * are a copy; with `inPlace` they are the core's own, valid only until the
   * next call into the core (for a caller that hands them over at once).
   */
  callForText<K extends CoreFunctionName>(
    name: K,
    key: string,
    args?: CoreArgs<K>,
    options?: { inPlace?: boolean },
  ): Result<{ value: CoreValue<K>; text: Uint8Array | null }> {
    try {
      const { answer, text } = this.instance.callTextOut(name, JSON.stringify(args ?? {}), key, {
        view: options?.inPlace === true,
      });
      const parsed = JSON.parse(answer) as Result<CoreValue<K>>;
      return parsed.ok ? { ok: true, value: { value: parsed.value, text } } : parsed;
    } catch (error) {
      return { ok: false, error: `studio core failed in ${name}: ${String(error)}` };
    }
  }
}

/** The string-valued argument keys of a core function. */
type TextKey<K extends CoreFunctionName> = {
  [P in keyof CoreArgs<K>]-?: NonNullable<CoreArgs<K>[P]> extends string ? P : never;
}[keyof CoreArgs<K>] &
  string;

export async function createStudioCore(bytes: BufferSource): Promise<StudioCore> {
  return new StudioCore(await instantiateStudioCore(bytes));
}

/** The module compiled by a worker; null when no worker could do it. */
function compileInWorker(bytes: ArrayBuffer): Promise<WebAssembly.Module | null> {
  return new Promise((resolve) => {
    let worker: Worker;
    try {
      worker = new Worker(new URL('./compileWorker.ts', import.meta.url), { type: 'module' });
    } catch {
      resolve(null);
      return;
    }
    const done = (module: WebAssembly.Module | null) => {
      worker.terminate();
      resolve(module);
    };
    worker.onmessage = (event: MessageEvent<{ module?: WebAssembly.Module }>) =>
      done(event.data.module instanceof WebAssembly.Module ? event.data.module : null);
    worker.onerror = () => done(null);
    worker.onmessageerror = () => done(null);
    worker.postMessage(bytes, [bytes]);
  });
}

let shared: Promise<StudioCore> | null = null;

/** The page's core, fetched from the bundled module once. */
export function loadStudioCore(): Promise<StudioCore> {
  if (!shared) {
    shared = (async () => {
      const { default: url } = await import('./generated/studio_core.wasm?url');
      const response = await fetch(url);
      if (!response.ok) throw new Error(`could not load the studio core (${response.status})`);
      if (typeof Worker !== 'function') return new StudioCore(await instantiateStudioCoreStreaming(response));
      // Compiling 2.6 MB of WebAssembly would hold the main thread for a few
      // hundred ms; a worker compiles it while the page goes on starting.
      const bytes = await response.arrayBuffer();
      const compiled = await compileInWorker(bytes.slice(0)).catch(() => null);
      return new StudioCore(await (compiled ? instantiateStudioCoreModule(compiled) : instantiateStudioCore(bytes)));
    })();
    shared.catch(() => {
      shared = null;
    });
  }
  return shared;
}
