// buildTrackView of the built-in track through the shipped WebAssembly core,
// including the JSON text crossing the boundary and JSON.parse on the JS side.
// Run by `./studio bench` (STUDIO_WASM points at the built module).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { instantiateStudioCore } from '../../ui/src/core/wasmInstance.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmPath = process.env.STUDIO_WASM ?? path.resolve(here, '../../build/wasm/core/studio_core.wasm');
const core = await instantiateStudioCore(fs.readFileSync(wasmPath));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function measure(label, args, runs = 40) {
  const text = JSON.stringify(args);
  // The first call parses the embedded bundle once; report it on its own.
  const first = performance.now();
  JSON.parse(core.call('buildTrackView', text));
  const firstMs = performance.now() - first;
  const times = [];
  let bytes = 0;
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    const answer = core.call('buildTrackView', text);
    const parsed = JSON.parse(answer);
    times.push(performance.now() - start);
    if (!parsed.ok) throw new Error(parsed.error);
    bytes = answer.length;
  }
  console.log(
    `${label.padEnd(34)} median ${median(times).toFixed(2)} ms  (min ${Math.min(...times).toFixed(2)}, ` +
      `first call ${firstMs.toFixed(1)} ms, ${runs} runs, ${(bytes / 1024).toFixed(0)} KiB)`,
  );
}

// The UI's path: the bundle is fetched once (trackBundle) and each locale
// change asks for the view without it.
measure('buildTrackView zh-Hans, no bundle', { locale: 'zh-Hans', includeBundle: false });
measure('buildTrackView en, no bundle', { locale: 'en', includeBundle: false });
measure('buildTrackView zh-Hans + bundle', { locale: 'zh-Hans' });
