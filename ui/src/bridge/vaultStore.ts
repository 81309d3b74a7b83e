// Learner vault load, save and delete. Inside the host the document lives in
// the host's vault file; older versions kept it in local storage, from where
// it moves to the host once. In a plain browser local storage is the store.
// None of these throw: a failed load is an empty vault, a failed save is
// retried by the next change. Where the host offers its vault endpoint the
// document travels as a raw body (vaultEndpoint.ts); else as a command.
import { mapResult, type Result } from '../result';
import { invokeHost, isInsideHost } from './bridge';
import { readStorage, removeStorage, writeStorage } from './browserStorage';
import { deleteVaultText, loadVaultText, saveVaultText, vaultEndpoint } from './vaultEndpoint';

async function hostLoad(editionId: string, accountId: string): Promise<Result<string | Uint8Array | null>> {
  const endpoint = vaultEndpoint();
  if (endpoint) return loadVaultText(endpoint, editionId, accountId);
  const stored = await invokeHost('load_learner_vault', { editionId, accountId });
  return mapResult(stored, (value) => (typeof value === 'string' ? value : null));
}

/** The document as text, for the stores that take text (a command's argument, local storage). */
const asText = (document: string | Uint8Array) => (typeof document === 'string' ? document : new TextDecoder().decode(document));

async function hostSave(
  editionId: string,
  accountId: string,
  document: string | Uint8Array,
  keepPreviousAside = false,
): Promise<Result<unknown>> {
  const endpoint = vaultEndpoint();
  if (endpoint) return saveVaultText(endpoint, editionId, accountId, document, keepPreviousAside);
  const payload = asText(document);
  return invokeHost(
    'save_learner_vault',
    keepPreviousAside ? { editionId, accountId, payload, keepPreviousAside } : { editionId, accountId, payload },
  );
}

export const vaultStorageKey = (editionId: string, accountId: string) => `zv_vault:${editionId}:${accountId}`;

/** The stored document, as text or as its UTF-8 bytes (the core takes either); null when none. */
export async function loadLearnerVault(editionId: string, accountId: string): Promise<string | Uint8Array | null> {
  const key = vaultStorageKey(editionId, accountId);
  if (!isInsideHost()) return readStorage('local', key);
  const stored = await hostLoad(editionId, accountId);
  if (!stored.ok) return null;
  if (stored.value !== null) {
    removeStorage('local', key);
    return stored.value;
  }
  const legacy = readStorage('local', key);
  if (legacy === null) return null;
  // The key goes only once the host holds the document.
  const moved = await hostSave(editionId, accountId, legacy);
  if (!moved.ok) return null;
  removeStorage('local', key);
  return legacy;
}

/** Writes the document, given as text or as its UTF-8 bytes (the core's save path). */
export async function saveLearnerVault(editionId: string, accountId: string, document: string | Uint8Array): Promise<void> {
  const key = vaultStorageKey(editionId, accountId);
  if (!isInsideHost()) {
    writeStorage('local', key, asText(document));
    return;
  }
  removeStorage('local', key);
  // A failure is dropped: the next change saves the whole document again.
  await hostSave(editionId, accountId, document);
}

/**
 * Keeps stored text that the core could not read at all (its load answered
 * `unreadable`) beside the vault, before the next save replaces it: the host
 * moves its file to a name of its own and writes the same text back. Call it
 * before saving again under that edition and account. Never throws.
 */
export async function keepUnreadableVaultAside(
  editionId: string,
  accountId: string,
  storedText: string | Uint8Array,
): Promise<void> {
  const key = vaultStorageKey(editionId, accountId);
  if (!isInsideHost()) {
    writeStorage('local', `${key}:unreadable`, asText(storedText));
    return;
  }
  // A failure is dropped: the host leaves the file untouched when it cannot move it.
  await hostSave(editionId, accountId, storedText, true);
}

export async function deleteLearnerVault(editionId: string, accountId: string): Promise<void> {
  removeStorage('local', vaultStorageKey(editionId, accountId));
  if (!isInsideHost()) return;
  const endpoint = vaultEndpoint();
  await (endpoint ? deleteVaultText(endpoint, editionId, accountId) : invokeHost('delete_learner_vault', { editionId, accountId }));
}
