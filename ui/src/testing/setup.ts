// Test environment additions: jsdom has no CSS.escape, which React Aria's
// overlays use.
if (typeof globalThis.CSS === 'undefined') (globalThis as { CSS?: object }).CSS = {};
if (typeof CSS.escape !== 'function') {
  CSS.escape = (value: string) => value.replace(/[^a-zA-Z0-9_\u00A0-\uFFFF-]/g, (ch) => `\\${ch}`);
}

// Screens render the real WebAssembly core; on a busy machine that takes a
// while, so waits are generous (a passing test never waits the full time).
import { configure } from '@testing-library/react';
configure({ asyncUtilTimeout: 10_000 });
