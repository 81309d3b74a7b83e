// Learner vault load, save and delete. Inside the host the document lives in
// the host's vault file; older versions kept it in local storage, from where
// it moves to the host once. In a plain browser local storage is the store.
// None of these throw: a failed load is an empty vault, a failed save is
// retried by the next change.
import { invokeHost, isInsideHost } from './bridge';
import { readStorage, removeStorage, writeStorage } from './browserStorage';

export const vaultStorageKey = (editionId: string, accountId: string) => `zv_vault:${editionId}:${accountId}`;

export async function loadLearnerVault(editionId: string, accountId: string): Promise<string | null> {
  const key = vaultStorageKey(editionId, accountId);
  if (!isInsideHost()) return readStorage('local', key);
  try {
    const stored = await invokeHost<unknown>('load_learner_vault', { editionId, accountId });
    if (typeof stored === 'string') {
      removeStorage('local', key);
      return stored;
    }
    const legacy = readStorage('local', key);
    if (legacy === null) return null;
    // The key goes only once the host holds the document.
    await invokeHost<null>('save_learner_vault', { editionId, accountId, payload: legacy });
    removeStorage('local', key);
    return legacy;
  } catch {
    return null;
  }
}

export async function saveLearnerVault(editionId: string, accountId: string, document: string): Promise<void> {
  const key = vaultStorageKey(editionId, accountId);
  if (!isInsideHost()) {
    writeStorage('local', key, document);
    return;
  }
  removeStorage('local', key);
  try {
    await invokeHost<null>('save_learner_vault', { editionId, accountId, payload: document });
  } catch {
    // Swallowed: the next change saves the whole document again.
  }
}

/**
 * Keeps stored text that the core could not read at all (its load answered
 * `unreadable`) beside the vault, before the next save replaces it: the host
 * moves its file to a name of its own and writes the same text back. Call it
 * before saving again under that edition and account. Never throws.
 */
export async function keepUnreadableVaultAside(editionId: string, accountId: string, storedText: string): Promise<void> {
  const key = vaultStorageKey(editionId, accountId);
  if (!isInsideHost()) {
    writeStorage('local', `${key}:unreadable`, storedText);
    return;
  }
  try {
    await invokeHost<null>('save_learner_vault', { editionId, accountId, payload: storedText, keepPreviousAside: true });
  } catch {
    // Swallowed: the host leaves the file untouched when it cannot move it.
  }
}

export async function deleteLearnerVault(editionId: string, accountId: string): Promise<void> {
  removeStorage('local', vaultStorageKey(editionId, accountId));
  if (!isInsideHost()) return;
  try {
    await invokeHost<null>('delete_learner_vault', { editionId, accountId });
  } catch {
    // Swallowed.
  }
}
