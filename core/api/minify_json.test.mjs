import { test } from 'node:test';
import assert from 'node:assert/strict';
import { minifyJson } from './minify_json.mjs';

test('whitespace between tokens goes, strings and numbers stay as written', () => {
  const cases = [
    ['{\n  "a": 1,\n  "b": [ 1.50, -0, 2e3 ]\n}', '{"a":1,"b":[1.50,-0,2e3]}'],
    ['{ "2": "x", "1": "y" }', '{"2":"x","1":"y"}'],
    ['[ "two  spaces", "tab\\there", "new\\nline" ]', '["two  spaces","tab\\there","new\\nline"]'],
    ['{ "q": "say \\"hi\\" now", "z": 0 }', '{"q":"say \\"hi\\" now","z":0}'],
    ['[ "ends in a backslash \\\\", " next " ]', '["ends in a backslash \\\\"," next "]'],
    ['\r\n\t[ ]\r\n', '[]'],
  ];
  for (const [text, expected] of cases) {
    assert.equal(minifyJson(text), expected);
    assert.deepEqual(JSON.parse(minifyJson(text)), JSON.parse(text));
  }
});
