// `syncCloudNow` and the connection status.
//
// The sync runs when the session's access token appears or changes, and on
// request. Its steps come from the features (`syncSteps`, see feature.ts):
// the "flush" steps first, one after another (queued evidence), then every
// "fetch" step in parallel; the `apply` of each successful fetch runs once
// the sync as a whole goes ahead. When every step that counts for being
// online failed, the status becomes "offline" and nothing is applied. Until
// features with counting steps are registered, the liveness probe is the
// one counting step.
import { probeLiveness } from '../../client/liveness';
import { accessTokenOf } from '../../client/session';
import { defineFeature, type OpResult, type StudioFeature, type StudioRuntime, type SyncStep, type SyncStepOutcome } from '../store/feature';
import { watch } from '../store/studioStore';

const livenessStep: SyncStep = {
  id: 'liveness',
  phase: 'fetch',
  countsForOnline: true,
  async run(rt) {
    const liveness = await probeLiveness(rt.apiBaseUrl, rt.now);
    if (!liveness.online) return { ok: false };
    return { ok: true, apply: () => rt.set({ serverReleaseSha: liveness.releaseSha ?? rt.state().serverReleaseSha }) };
  },
};

export function syncStepsOf(features: readonly StudioFeature[]): SyncStep[] {
  const steps = features.flatMap((f) => f.syncSteps ?? []);
  return steps.some((s) => s.countsForOnline) ? steps : [...steps, livenessStep];
}

async function runStep(rt: StudioRuntime, step: SyncStep): Promise<SyncStepOutcome> {
  try {
    return await step.run(rt);
  } catch (error) {
    console.error(`[studio] sync step ${step.id} failed:`, error instanceof Error ? error.message : String(error));
    return { ok: false };
  }
}

async function syncOnce(rt: StudioRuntime, features: readonly StudioFeature[]): Promise<OpResult> {
  const token = accessTokenOf(rt.state().session);
  if (!token) {
    rt.set({ cloudSyncStatus: 'idle' });
    return { ok: true };
  }
  const sessionId = rt.state().session?.id;
  rt.set({ cloudSyncStatus: 'syncing' });
  const steps = syncStepsOf(features);
  for (const step of steps.filter((s) => s.phase === 'flush')) await runStep(rt, step);
  const fetches = steps.filter((s) => s.phase === 'fetch');
  const outcomes = await Promise.all(fetches.map((step) => runStep(rt, step)));

  // Signed out or switched account meanwhile: these answers belong to another session.
  const session = rt.state().session;
  if (!accessTokenOf(session) || session?.id !== sessionId) return { ok: false, error: 'The session changed during the sync.' };

  const counting = outcomes.filter((_, i) => fetches[i].countsForOnline);
  if (counting.every((o) => !o.ok)) {
    rt.set({ cloudSyncStatus: 'offline' });
    return { ok: false, error: 'offline' };
  }
  for (const outcome of outcomes) {
    if (outcome.ok) outcome.apply?.();
  }
  rt.set({ serverOnline: true, cloudSyncStatus: 'synced', lastSyncedAt: new Date(rt.now()).toISOString() });
  return { ok: true };
}

function cloudOperations(rt: StudioRuntime, features: () => readonly StudioFeature[]) {
  let running: Promise<OpResult> | null = null;
  let again = false;

  const refreshServerStatus = async (): Promise<OpResult> => {
    const liveness = await probeLiveness(rt.apiBaseUrl, rt.now);
    rt.set((state) => ({
      serverOnline: liveness.online,
      serverReleaseSha: liveness.releaseSha ?? state.serverReleaseSha,
    }));
    return { ok: true };
  };

  return {
    /**
     * Synchronises with the backend; a no-op without an access token. A call
     * while a sync runs is answered by one more sync after it.
     */
    syncCloudNow(): Promise<OpResult> {
      if (running) {
        again = true;
        return running;
      }
      const loop = async (): Promise<OpResult> => {
        let result: OpResult;
        do {
          again = false;
          result = await syncOnce(rt, features());
        } while (again);
        return result;
      };
      running = loop().finally(() => {
        running = null;
      });
      return running;
    },
    /** Repeats the liveness probe. */
    refreshServerStatus,
  };
}

export type CloudOperations = ReturnType<typeof cloudOperations>;

declare module '../store/feature' {
  interface StudioOperations extends CloudOperations {}
}

/** The cloud sync reads the steps of every registered feature. */
export const cloudSyncFeature = defineFeature({
  key: 'cloudSync',
  operations: (rt) => cloudOperations(rt, () => rt.features),
  start(rt) {
    const features = () => rt.features;
    void rt.ops.refreshServerStatus();
    const stopToken = watch(
      rt.store,
      (s) => accessTokenOf(s.session),
      (token) => {
        if (token) void rt.ops.syncCloudNow();
        else rt.set({ cloudSyncStatus: 'idle' });
      },
    );
    const runOnlineHandlers = async () => {
      for (const feature of features()) {
        try {
          await feature.onOnline?.(rt);
        } catch (error) {
          console.error(`[studio] ${feature.key} on reconnect:`, error instanceof Error ? error.message : String(error));
        }
      }
    };
    // The backend answering again after being unreachable, whichever probe
    // saw it (a sync, the settings' connection check): what waited goes out.
    const stopServerOnline = watch(
      rt.store,
      (s) => s.serverOnline,
      (online, previous) => {
        if (online === true && previous === false) void runOnlineHandlers();
      },
    );
    const onOnline = () => {
      void (async () => {
        const before = rt.state().serverOnline;
        await rt.ops.refreshServerStatus();
        // A return from offline has already run the handlers through the watch.
        if (before === false && rt.state().serverOnline === true) return;
        await runOnlineHandlers();
      })();
    };
    window.addEventListener('online', onOnline);
    return () => {
      stopToken();
      stopServerOnline();
      window.removeEventListener('online', onOnline);
    };
  },
});
