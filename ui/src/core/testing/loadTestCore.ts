// Loads the WebAssembly core produced by the build, for Vitest tests.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { createStudioCore, type StudioCore } from '../studioCore';

export function loadTestCore(): Promise<StudioCore> {
  const wasm = readFileSync(resolve(process.cwd(), 'src/core/generated/studio_core.wasm'));
  return createStudioCore(wasm);
}
