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
  const stored = await invokeHost('load_learner_vault', { editionId, accountId });
  if (!stored.ok) return null;
  if (typeof stored.value === 'string') {
    removeStorage('local', key);
    return stored.value;
  }
  const legacy = readStorage('local', key);
  if (legacy === null) return null;
  // The key goes only once the host holds the document.
  const moved = await invokeHost('save_learner_vault', { editionId, accountId, payload: legacy });
  if (!moved.ok) return null;
  removeStorage('local', key);
  return legacy;
}

export async function saveLearnerVault(editionId: string, accountId: string, document: string): Promise<void> {
  const key = vaultStorageKey(editionId, accountId);
  if (!isInsideHost()) {
    writeStorage('local', key, document);
    return;
  }
  removeStorage('local', key);
  // A failure is dropped: the next change saves the whole document again.
  await invokeHost('save_learner_vault', { editionId, accountId, payload: document });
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
  // A failure is dropped: the host leaves the file untouched when it cannot move it.
  await invokeHost('save_learner_vault', { editionId, accountId, payload: storedText, keepPreviousAside: true });
}

export async function deleteLearnerVault(editionId: string, accountId: string): Promise<void> {
  removeStorage('local', vaultStorageKey(editionId, accountId));
  if (!isInsideHost()) return;
  await invokeHost('delete_learner_vault', { editionId, accountId });
}
