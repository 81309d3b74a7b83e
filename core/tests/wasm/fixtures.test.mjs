// Runs every core fixture (core/**/testdata/*_cases.json) through the shipped
// WebAssembly build, with the same loader the UI uses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { instantiateStudioCore } from '../../../ui/src/core/wasmInstance.js';
import { checkCase } from './fixtureMatch.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const coreDir = path.resolve(here, '../..');
const wasmPath = process.env.STUDIO_WASM ?? path.resolve(coreDir, '../build/wasm/core/studio_core.wasm');

function fixtureFiles(dir) {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...fixtureFiles(full));
    else if (path.basename(dir) === 'testdata' && entry.name.endsWith('_cases.json')) out.push(full);
  }
  return out.sort();
}

const core = await instantiateStudioCore(fs.readFileSync(wasmPath));

for (const file of fixtureFiles(coreDir)) {
  const { cases } = JSON.parse(fs.readFileSync(file, 'utf8'));
  test(`wasm: ${path.relative(coreDir, file)}`, async (t) => {
    for (const c of cases) {
      await t.test(c.name, () => {
        const answer = JSON.parse(core.call(c.call, JSON.stringify(c.args ?? {})));
        assert.equal(checkCase(c, answer), null);
      });
    }
  });
}

test('wasm: malformed arguments are an error result, not a crash', () => {
  const answer = JSON.parse(core.call('resolveEditionProfile', '{not json'));
  assert.deepEqual(answer, { ok: false, error: 'Arguments are not valid JSON.' });
});

test('wasm: deeply nested arguments are refused, not a stack overflow', () => {
  const deep = `{"i18n":${'['.repeat(60000)}${']'.repeat(60000)}}`;
  for (const name of ['trackBadge', 'localizedText', 'buildTrackView']) {
    const answer = JSON.parse(core.call(name, deep));
    assert.deepEqual(answer, { ok: false, error: 'Arguments are nested too deeply.' });
  }
});
