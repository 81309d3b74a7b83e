// Session load and save. Inside the host the session lives in the host's
// session file and keychain; in a plain browser (development) the metadata
// stays in session storage and the tokens only in this page's memory.
import { failure, ok, type Result } from '../result';
import { invokeHost, isInsideHost } from './bridge';
import { readStorage, removeStorage, writeStorage } from './browserStorage';

/** Browser-storage key of older versions (metadata and tokens together). */
export const legacySessionKey = (editionId: string) => `zv_session:${editionId}`;
/** Session-storage key of the metadata outside the host. */
export const sessionMetaKey = (editionId: string) => `zv_session_meta:${editionId}`;

export interface SessionTokens {
  accessToken?: string;
  refreshToken?: string;
}

export interface SplitSession {
  metadata: Record<string, unknown>;
  tokens: SessionTokens;
  hasTokens: boolean;
}

/** Code-point order, as the host sorts keys (not UTF-16 unit order). */
function compareCodePoints(a: string, b: string): number {
  const x = Array.from(a);
  const y = Array.from(b);
  for (let i = 0; i < Math.min(x.length, y.length); i++) {
    const d = x[i].codePointAt(0)! - y[i].codePointAt(0)!;
    if (d !== 0) return d;
  }
  return x.length - y.length;
}

/**
 * Compact JSON with object keys in ascending code-point order at every level.
 * Written out by hand: a JS object would list integer-like keys ("9", "10")
 * first and treat "__proto__" as its prototype, so it cannot hold that order.
 */
function sortedJson(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map((item) => sortedJson(item ?? null)).join(',')}]`;
  if (value !== null && typeof value === 'object') {
    const record = value as Record<string, unknown>;
    const members = Object.keys(record)
      .sort(compareCodePoints)
      .filter((key) => record[key] !== undefined)
      .map((key) => `${JSON.stringify(key)}:${sortedJson(record[key])}`);
    return `{${members.join(',')}}`;
  }
  return JSON.stringify(value) ?? 'null';
}

function tokenOf(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed === '' ? undefined : trimmed;
}

/**
 * The host's `split_session_tokens`: the payload must be a JSON object; the
 * two token keys are removed and kept only when they hold non-blank text.
 * Otherwise the error is the host's message.
 */
export function splitSessionTokens(text: string): Result<SplitSession> {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (e) {
    return failure(`Invalid session JSON: ${e instanceof Error ? e.message : String(e)}`);
  }
  if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) {
    return failure('Session payload must be a JSON object');
  }
  const metadata = { ...(parsed as Record<string, unknown>) };
  const tokens: SessionTokens = {};
  const accessToken = tokenOf(metadata.accessToken);
  const refreshToken = tokenOf(metadata.refreshToken);
  delete metadata.accessToken;
  delete metadata.refreshToken;
  if (accessToken !== undefined) tokens.accessToken = accessToken;
  if (refreshToken !== undefined) tokens.refreshToken = refreshToken;
  return ok({ metadata, tokens, hasTokens: accessToken !== undefined || refreshToken !== undefined });
}

/** Metadata plus tokens as compact JSON with keys in ascending order. */
export function joinSessionTokens(metadata: Record<string, unknown>, tokens: SessionTokens | undefined): string {
  const joined: Record<string, unknown> = { ...metadata };
  if (tokens?.accessToken !== undefined) joined.accessToken = tokens.accessToken;
  if (tokens?.refreshToken !== undefined) joined.refreshToken = tokens.refreshToken;
  return sortedJson(joined);
}

// Outside the host tokens never touch storage: they live here until the page goes.
const browserTokens = new Map<string, SessionTokens>();

function isBlank(payload: string | null | undefined): boolean {
  return payload == null || payload.trim() === '';
}

function storeInBrowser(editionId: string, split: SplitSession): void {
  if (split.hasTokens) browserTokens.set(editionId, split.tokens);
  else browserTokens.delete(editionId);
  writeStorage('session', sessionMetaKey(editionId), sortedJson(split.metadata));
}

function clearInBrowser(editionId: string): void {
  browserTokens.delete(editionId);
  removeStorage('session', sessionMetaKey(editionId));
}

/** One-time move of an older version's local-storage session. */
function migrateLegacyBrowserSession(editionId: string): void {
  const legacy = readStorage('local', legacySessionKey(editionId));
  if (legacy === null) return;
  const split = splitSessionTokens(legacy);
  // Unreadable: dropped like a corrupt session file.
  if (split.ok) storeInBrowser(editionId, split.value);
  removeStorage('local', legacySessionKey(editionId));
}

function loadFromBrowser(editionId: string): string | null {
  migrateLegacyBrowserSession(editionId);
  const meta = readStorage('session', sessionMetaKey(editionId));
  if (meta === null) return null;
  const split = splitSessionTokens(meta);
  if (!split.ok) {
    clearInBrowser(editionId);
    return null;
  }
  if (split.value.hasTokens) storeInBrowser(editionId, split.value);
  return joinSessionTokens(split.value.metadata, browserTokens.get(editionId));
}

function saveInBrowser(editionId: string, payload: string | null): void {
  if (isBlank(payload)) {
    clearInBrowser(editionId);
    return;
  }
  const split = splitSessionTokens(payload as string);
  // Like the host: a payload that does not split changes nothing.
  if (split.ok) storeInBrowser(editionId, split.value);
}

/** The stored session JSON with its tokens, or null; never throws. */
export async function loadAuthSession(editionId: string): Promise<string | null> {
  if (!isInsideHost()) {
    try {
      return loadFromBrowser(editionId);
    } catch {
      return null;
    }
  }
  removeStorage('local', legacySessionKey(editionId));
  removeStorage('session', sessionMetaKey(editionId));
  const stored = await invokeHost('load_auth_session', { editionId });
  return stored.ok && typeof stored.value === 'string' ? stored.value : null;
}

/** Stores the session JSON, or clears it for null or blank text; never throws. */
export async function saveAuthSession(editionId: string, payload: string | null): Promise<void> {
  removeStorage('local', legacySessionKey(editionId));
  if (!isInsideHost()) {
    try {
      saveInBrowser(editionId, payload);
    } catch {
      // Swallowed: the caller goes on as if saved.
    }
    return;
  }
  removeStorage('session', sessionMetaKey(editionId));
  // A failure is dropped: the next change saves again.
  await invokeHost('save_auth_session', { editionId, payload });
}

/** Test hook: forget the page-memory tokens, as a reload would. */
export function resetBrowserSessionTokensForTests(): void {
  browserTokens.clear();
}
