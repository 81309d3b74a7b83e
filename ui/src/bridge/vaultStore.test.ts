import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deleteLearnerVault, keepUnreadableVaultAside, loadLearnerVault, saveLearnerVault, vaultStorageKey } from './vaultStore';
import { installFakeHost, type FakeHost } from './testing/fakeHost';

const ED = 'wexo-cn';
const ACC = 'user_42';
const KEY = vaultStorageKey(ED, ACC);

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

/** A host that keeps vault files in a map. */
function vaultHost(files = new Map<string, string>()): FakeHost {
  const name = (a: Record<string, unknown>) => `${a.editionId}/${a.accountId}`;
  return installFakeHost({
    load_learner_vault: (a) => files.get(name(a)) ?? null,
    save_learner_vault: (a) => void files.set(name(a), a.payload as string),
    delete_learner_vault: (a) => void files.delete(name(a)),
  });
}

describe('inside the host', () => {
  let host: FakeHost;
  afterEach(() => host.uninstall());

  it('answers with the host document and drops the browser copy', async () => {
    host = vaultHost(new Map([[`${ED}/${ACC}`, '{"v":2}']]));
    localStorage.setItem(KEY, '{"v":1}');
    expect(await loadLearnerVault(ED, ACC)).toBe('{"v":2}');
    expect(localStorage.getItem(KEY)).toBeNull();
  });

  it('moves a browser-storage vault into the host once', async () => {
    host = vaultHost();
    localStorage.setItem(KEY, '{"v":1}');
    expect(await loadLearnerVault(ED, ACC)).toBe('{"v":1}');
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(await loadLearnerVault(ED, ACC)).toBe('{"v":1}');
    expect(host.calls.map((c) => c.command)).toEqual(['load_learner_vault', 'save_learner_vault', 'load_learner_vault']);
  });

  it('keeps the browser copy when the host cannot take it', async () => {
    host = vaultHost();
    host.handlers.save_learner_vault = () => { throw 'Failed to write temp file: Read-only file system (os error 30)'; };
    localStorage.setItem(KEY, '{"v":1}');
    expect(await loadLearnerVault(ED, ACC)).toBeNull();
    expect(localStorage.getItem(KEY)).toBe('{"v":1}');
  });

  it('asks the host to keep unreadable text aside', async () => {
    host = vaultHost();
    await keepUnreadableVaultAside(ED, ACC, '{"swipes":[1,');
    expect(host.calls).toEqual([
      { command: 'save_learner_vault', args: { editionId: ED, accountId: ACC, payload: '{"swipes":[1,', keepPreviousAside: true } },
    ]);
  });

  it('treats a failed load as an empty vault', async () => {
    host = installFakeHost({ load_learner_vault: () => { throw 'Failed to read vault: stream did not contain valid UTF-8'; } });
    expect(await loadLearnerVault(ED, ACC)).toBeNull();
  });

  it('saves and deletes through the host, swallowing failures', async () => {
    host = vaultHost();
    localStorage.setItem(KEY, 'old');
    await saveLearnerVault(ED, ACC, '{"v":3}');
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(await loadLearnerVault(ED, ACC)).toBe('{"v":3}');
    await deleteLearnerVault(ED, ACC);
    expect(await loadLearnerVault(ED, ACC)).toBeNull();

    const fail = () => { throw 'Failed to remove vault file: Is a directory (os error 21)'; };
    host.handlers.save_learner_vault = fail;
    host.handlers.delete_learner_vault = fail;
    await expect(saveLearnerVault(ED, ACC, '{}')).resolves.toBeUndefined();
    await expect(deleteLearnerVault(ED, ACC)).resolves.toBeUndefined();
  });
});

describe('outside the host', () => {
  it('uses local storage under the raw ids', async () => {
    await saveLearnerVault(ED, 'user_a.b', '{"v":1}');
    expect(localStorage.getItem('zv_vault:wexo-cn:user_a.b')).toBe('{"v":1}');
    expect(await loadLearnerVault(ED, 'user_a.b')).toBe('{"v":1}');
    await deleteLearnerVault(ED, 'user_a.b');
    expect(await loadLearnerVault(ED, 'user_a.b')).toBeNull();
  });

  it('swallows storage that refuses', async () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    await expect(saveLearnerVault(ED, ACC, '{}')).resolves.toBeUndefined();
    expect(await loadLearnerVault(ED, ACC)).toBeNull();
  });
});
