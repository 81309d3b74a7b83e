// The role picker's choices (content/copy/roles.json): unique ids, a label in
// every UI locale, and the translated locales never left in English.
// Run: node --test content/tests/role-labels.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const file = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../copy/roles.json');
const { roles } = JSON.parse(readFileSync(file, 'utf8'));
const LOCALES = ['en', 'zh-Hans', 'ja', 'es', 'de'];

test('every role has a unique id and a label in each locale', () => {
  assert.ok(Array.isArray(roles) && roles.length > 0);
  assert.equal(new Set(roles.map((r) => r.id)).size, roles.length);
  for (const role of roles) {
    assert.deepEqual(Object.keys(role.label), LOCALES, role.id);
    for (const locale of LOCALES) {
      const text = role.label[locale];
      assert.ok(typeof text === 'string' && text.trim() !== '', `${role.id} ${locale}`);
      if (['ja', 'es', 'de'].includes(locale)) assert.notEqual(text, role.label.en, `${role.id} ${locale} is still English`);
    }
    if ('onlyOnTracks' in role) assert.ok(role.onlyOnTracks.every((t) => typeof t === 'string' && t !== ''), role.id);
  }
});
