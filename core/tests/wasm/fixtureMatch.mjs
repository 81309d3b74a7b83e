// Matching rules of core fixtures; the native twin is core/api/testing/fixture_match.cpp.

function same(want, got, tol, subset, path) {
  if (typeof want === 'number' && typeof got === 'number') {
    return Math.abs(want - got) <= tol ? null : `${path}: ${got} != ${want}`;
  }
  if (Array.isArray(want)) {
    if (!Array.isArray(got) || got.length !== want.length) return `${path}: ${JSON.stringify(got)}`;
    for (let i = 0; i < want.length; i++) {
      const m = same(want[i], got[i], tol, subset, `${path}[${i}]`);
      if (m) return m;
    }
    return null;
  }
  if (want && typeof want === 'object') {
    if (!got || typeof got !== 'object' || Array.isArray(got)) return `${path}: ${JSON.stringify(got)}`;
    const wantKeys = Object.keys(want);
    if (!subset) {
      const gotKeys = Object.keys(got);
      if (gotKeys.join('\u0000') !== wantKeys.join('\u0000')) return `${path}: keys ${gotKeys} != ${wantKeys}`;
    }
    for (const key of wantKeys) {
      if (!(key in got)) return `${path}.${key} missing`;
      const m = same(want[key], got[key], tol, subset, `${path}.${key}`);
      if (m) return m;
    }
    return null;
  }
  return want === got ? null : `${path}: ${JSON.stringify(got)} != ${JSON.stringify(want)}`;
}

/** Null when the answer satisfies the case, else a description of the mismatch. */
export function checkCase(c, answer) {
  const tol = typeof c.tolerance === 'number' ? c.tolerance : 1e-9;
  if ('error' in c) {
    if (answer.ok) return `expected error ${JSON.stringify(c.error)}, got a value`;
    return answer.error === c.error ? null : `error ${JSON.stringify(answer.error)}`;
  }
  if (!answer.ok) return `unexpected error ${answer.error}`;
  if ('value' in c) {
    const m = same(c.value, answer.value, tol, false, 'value');
    if (m) return m;
  }
  if ('valueIncludes' in c) {
    const m = same(c.valueIncludes, answer.value, tol, true, 'value');
    if (m) return m;
  }
  for (const key of c.valueHasKeys ?? []) if (!(key in answer.value)) return `missing key ${key}`;
  for (const key of c.valueLacksKeys ?? []) if (key in answer.value) return `unexpected key ${key}`;
  return null;
}
