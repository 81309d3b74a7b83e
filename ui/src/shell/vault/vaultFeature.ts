// Loading and saving the learner vault document.
//
// The document lives in the core. Whenever the account key changes (after
// the session restore, at sign-in, sign-out and close-account) the core
// switches keys, which pauses saving, and the stored text is read and merged;
// an answer for a key that is no longer wanted is discarded. Every change of
// the loaded document restarts a 350 ms timer; when it fires the whole
// document is written. Writes and deletes go out one after another, so a
// delete never races an earlier save of the same file.
import { invokeHost, listenHost } from '../../bridge/bridge';
import { deleteLearnerVault, keepUnreadableVaultAside, loadLearnerVault, saveLearnerVault } from '../../bridge/vaultStore';
import { vaultAccountKey } from '../../client/session';
import { studioLoadVault, studioSerializeVaultBytes, studioSwitchAccount } from '../../core/learner';
import { defineFeature, type StudioFeature, type StudioRuntime } from '../store/feature';
import { watch } from '../store/studioStore';

export const VAULT_SAVE_DELAY_MS = 350;
/** Sent by the host before it quits; answered with `app_quit_ready`. */
export const APP_WILL_QUIT_EVENT = 'app-will-quit';

function vaultOperations(rt: StudioRuntime, features: () => readonly StudioFeature[]) {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let writes: Promise<void> = Promise.resolve();
  let loadSeq = 0;

  const enqueue = (write: () => Promise<void>): Promise<void> => {
    writes = writes.then(write, write);
    return writes;
  };

  const cancelTimer = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };

  /** Writes the document now if one is loaded (the timer's action). */
  const saveNow = (): Promise<void> => {
    cancelTimer();
    // The document leaves the core as bytes, so a long ledger is not escaped
    // into a JSON answer and parsed back on the main thread.
    const answer = studioSerializeVaultBytes(rt.core);
    if (!answer.ok || !answer.value.loaded || answer.value.text === null) return writes;
    const { editionId, accountKey, text } = answer.value;
    return enqueue(() => saveLearnerVault(editionId, accountKey, text));
  };

  const scheduleSave = () => {
    cancelTimer();
    if (!rt.state().vault.loaded) return;
    timer = setTimeout(() => void saveNow(), VAULT_SAVE_DELAY_MS);
  };

  const loadFor = async (accountKey: string) => {
    const seq = ++loadSeq;
    cancelTimer();
    const editionId = rt.state().edition.editionId;
    const switched = studioSwitchAccount(rt.core, accountKey);
    rt.commitVault();
    if (switched.ok) {
      for (const feature of features()) {
        feature.afterAccountSwitch?.(rt, {
          previousAccountKey: switched.value.previousAccountKey,
          accountKey,
          guestDocumentText: switched.value.guestDocumentText,
        });
      }
    }
    const stored = await loadLearnerVault(editionId, accountKey);
    if (seq !== loadSeq) return; // a newer load supersedes this one
    const loaded = studioLoadVault(rt.core, accountKey, stored, editionId);
    if (!loaded.ok || loaded.value.discarded) return;
    // Stored text the core could not read is kept beside the vault before the
    // next save (due 350 ms after this load) writes the defaults over it.
    if (loaded.value.unreadable && stored !== null) {
      void enqueue(() => keepUnreadableVaultAside(editionId, accountKey, stored));
    }
    for (const feature of features()) {
      try {
        feature.afterVaultLoad?.(rt, accountKey);
      } catch (error) {
        console.error(`[studio] ${feature.key} after vault load:`, error instanceof Error ? error.message : String(error));
      }
    }
    rt.commitVault();
  };

  return {
    internal: { scheduleSave, loadFor, cancelTimer, flushPending: () => (timer !== undefined ? saveNow() : writes) },
    operations: {
      /** Writes a pending change now instead of waiting for the timer. */
      flushVaultSave: async () => {
        await (timer !== undefined ? saveNow() : writes);
        return { ok: true as const };
      },
      /** Deletes an account's stored document after any earlier write of it. */
      deleteStoredVault: async (accountKey: string) => {
        const editionId = rt.state().edition.editionId;
        await enqueue(() => deleteLearnerVault(editionId, accountKey));
        return { ok: true as const };
      },
    },
  };
}

export type VaultOperations = ReturnType<typeof vaultOperations>['operations'];

declare module '../store/feature' {
  interface StudioOperations extends VaultOperations {}
}

const internals = new WeakMap<StudioRuntime, ReturnType<typeof vaultOperations>['internal']>();

export const vaultFeature = defineFeature({
  key: 'vault',
  operations(rt) {
    const made = vaultOperations(rt, () => rt.features);
    internals.set(rt, made.internal);
    return made.operations;
  },
  start(rt) {
    const vault = internals.get(rt)!;
    const accountKey = () => vaultAccountKey(rt.state().session);
    let started = false;
    const begin = () => {
      if (started || rt.state().sessionRestoring) return;
      started = true;
      void vault.loadFor(accountKey());
    };
    // The first load waits for the session restore, which decides the key.
    const stopRestore = watch(rt.store, (s) => s.sessionRestoring, begin);
    begin();
    const stopKey = watch(rt.store, (s) => vaultAccountKey(s.session), (key) => {
      if (started) void vault.loadFor(key);
    });
    const stopSave = watch(
      rt.store,
      (s) => s.vault,
      (status, previous) => {
        if (status.version !== previous.version || status.accountKey !== previous.accountKey || (status.loaded && !previous.loaded)) {
          vault.scheduleSave();
        }
      },
    );
    // Leaving the page (reload) writes a pending change at once; so does
    // quitting, where the host waits for the answer before it ends.
    const onHide = () => void vault.flushPending();
    window.addEventListener('pagehide', onHide);
    const stopQuit = listenHost(APP_WILL_QUIT_EVENT, () => {
      void vault.flushPending().then(() => invokeHost('app_quit_ready', {}));
    });
    return () => {
      stopRestore();
      stopKey();
      stopSave();
      window.removeEventListener('pagehide', onHide);
      stopQuit();
      vault.cancelTimer();
    };
  },
});
