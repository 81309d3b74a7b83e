// Tests read the value of a result that must have succeeded; a failure ends
// the test with the error text.
import type { Result } from '../result';

export function expectOk<T>(result: Result<T>): T {
  if (!result.ok) throw new Error(`expected a value, got the error: ${result.error}`);
  return result.value;
}
