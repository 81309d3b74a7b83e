// The anonymous session id of an edition: sent by the learning endpoints
// before sign-in and handed over with a guest's evidence at sign-in.
import { readStorage, writeStorage } from '../bridge/browserStorage';

const MIN_LENGTH = 16;

export const anonymousSessionKey = (editionId: string) => `zv_anon_sid:${editionId}`;

function randomBase36(length: number): string {
  let out = '';
  while (out.length < length) out += Math.floor(Math.random() * 36).toString(36);
  return out;
}

export function anonymousSessionIdFor(editionId: string, now: number = Date.now()): string {
  const key = anonymousSessionKey(editionId);
  const stored = readStorage('local', key);
  if (stored !== null && stored.length >= MIN_LENGTH) return stored;
  const uuid = globalThis.crypto?.randomUUID?.bind(globalThis.crypto);
  const fresh = uuid ? uuid() : `anon-${now}-${randomBase36(8)}`;
  return writeStorage('local', key, fresh) ? fresh : `anon-ephemeral-${editionId}`;
}
