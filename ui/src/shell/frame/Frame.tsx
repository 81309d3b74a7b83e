// The frame inside the provider: the welcome shell while restoring or signed
// out, otherwise the rail, top bar and workspace; the palette, the update
// dialog, shortcuts, menu events and the document's title and language.
//
// Launch waits only for the welcome shell: the workspace frame and the update
// dialog are loaded apart, once needed, and fetched ahead while the learner
// reads the welcome screen.
import './frame.css';
import { lazy, Suspense, useEffect, useMemo, useState } from 'react';
import type { TitlePhase } from '../../core/frameRules';
import { createCommandRegistry } from '../commands/commandRegistry';
import { useStudioRuntime, useStudioSelector } from '../store/StudioProvider';
import { CommandsContext } from './commandsContext';
import { useDocumentFacts, useHostNavigation, useShortcuts } from './frameEffects';
import { WelcomeShell } from './WelcomeShell';

const loadWorkspaceFrame = () => import('./WorkspaceFrame');
const loadUpdateDialog = () => import('../update/UpdateDialog');
const WorkspaceFrame = lazy(loadWorkspaceFrame);
const UpdateDialog = lazy(() => loadUpdateDialog().then((m) => ({ default: m.UpdateDialog })));

/** How long after the welcome shell appears the rest of the frame is fetched. */
const PREFETCH_DELAY_MS = 400;

/**
 * Once the welcome shell is up, fetches the workspace frame and the update
 * dialog, and has the core read its built-in track catalogue, which every
 * workspace opens on (the core reads it when first asked).
 */
function usePrefetchFrame(active: boolean) {
  const rt = useStudioRuntime();
  useEffect(() => {
    if (!active) return;
    const timer = setTimeout(() => {
      void loadWorkspaceFrame().catch(() => {});
      void loadUpdateDialog().catch(() => {});
      rt.core.call('builtinTrackIds');
    }, PREFETCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [rt, active]);
}

/** The update dialog, mounted from the first time it is asked for. */
function LazyUpdateDialog() {
  const open = useStudioSelector(({ state }) => state.overlay === 'update');
  const [wanted, setWanted] = useState(open);
  if (open && !wanted) setWanted(true);
  if (!wanted) return null;
  return (
    <Suspense fallback={null}>
      <UpdateDialog />
    </Suspense>
  );
}

export function Frame({ onLocaleChange }: { onLocaleChange?: (locale: string) => void }) {
  const rt = useStudioRuntime();
  const registry = useMemo(() => createCommandRegistry(rt, rt.features), [rt]);
  const phase = useStudioSelector<TitlePhase>(({ state }) =>
    state.sessionRestoring ? 'restoring' : state.session ? 'workspace' : 'signedOut',
  );
  useDocumentFacts(phase, onLocaleChange);
  // Shortcuts and menu navigation wait for a session (or the restore).
  useShortcuts(registry, phase !== 'signedOut');
  useHostNavigation(registry, phase !== 'signedOut');
  usePrefetchFrame(phase === 'signedOut');
  return (
    <CommandsContext.Provider value={registry}>
      {phase === 'workspace' ? (
        // Until its code is in, the frame's ground colour stands in for it.
        <Suspense fallback={<div className="frame frame--loading" aria-busy="true" />}>
          <WorkspaceFrame />
        </Suspense>
      ) : (
        <WelcomeShell restoring={phase === 'restoring'} />
      )}
      <LazyUpdateDialog />
    </CommandsContext.Provider>
  );
}
