// Prints a JSON file without the whitespace between its tokens. Strings,
// numbers and key order stay byte for byte as written (a parse-and-print
// round trip would reorder integer-like keys and rewrite numbers).
//   node minify_json.mjs <file.json>
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

export function minifyJson(text) {
  let out = '';
  let start = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      if (c === '\\') i++;
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
    } else if (c === ' ' || c === '\n' || c === '\r' || c === '\t') {
      out += text.slice(start, i);
      start = i + 1;
    }
  }
  return out + text.slice(start);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const text = readFileSync(process.argv[2], 'utf8');
  JSON.parse(text); // refuse to embed a file that is not JSON
  process.stdout.write(minifyJson(text));
}
