// The native developer tools of the build (studio-core, studio-hostcmd), for
// tests that hold the UI's typed maps against what the core and the host
// register. `./studio test` names the build folder in STUDIO_NATIVE_BUILD and
// the tools must then exist; a bare `npx vitest` without a native build skips
// those tests.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';

export interface NativeTool {
  /** Runs the tool and answers its standard output. */
  run(args: string[]): string;
}

export function nativeTool(relativePath: string): { tool: NativeTool | null; required: boolean; path: string } {
  const configured = process.env.STUDIO_NATIVE_BUILD;
  const path = resolve(configured ?? resolve(process.cwd(), '../build/native'), relativePath);
  const tool = existsSync(path) ? { run: (args: string[]) => execFileSync(path, args, { encoding: 'utf8' }) } : null;
  return { tool, required: configured !== undefined, path };
}
