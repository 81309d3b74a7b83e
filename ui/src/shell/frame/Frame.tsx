// The frame inside the provider: the welcome shell while restoring or signed
// out, otherwise the rail, top bar and workspace; the palette, the update
// dialog, shortcuts, menu events and the document's title and language.
import './frame.css';
import { useMemo } from 'react';
import type { TitlePhase } from '../../core/frameRules';
import { createCommandRegistry } from '../commands/commandRegistry';
import { CommandPalette } from '../palette/CommandPalette';
import { selectMultiTrack, selectPrivacyBlur } from '../store/selectors';
import { useStudioRuntime, useStudioSelector } from '../store/StudioProvider';
import { UpdateDialog } from '../update/UpdateDialog';
import { WorkspaceArea } from '../workspaces/WorkspaceArea';
import { CommandsContext } from './commandsContext';
import { useDocumentFacts, useHostNavigation, useShortcuts } from './frameEffects';
import { NavigationRail } from './NavigationRail';
import { TopBar } from './TopBar';
import { CheckoutHost } from '../../camps/store/CheckoutHost';
import { TrackDialog } from './TrackDialog';
import { WelcomeShell } from './WelcomeShell';

function WorkspaceFrame() {
  const blurred = useStudioSelector(selectPrivacyBlur);
  const multiTrack = useStudioSelector(selectMultiTrack);
  return (
    <div className="frame" data-studio-ready="true" data-privacy-blur={blurred ? 'on' : 'off'}>
      <NavigationRail />
      <div className="frame__main">
        <TopBar />
        <WorkspaceArea />
      </div>
      <CommandPalette />
      {multiTrack && <TrackDialog />}
      <CheckoutHost />
    </div>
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
  return (
    <CommandsContext.Provider value={registry}>
      {phase === 'workspace' ? <WorkspaceFrame /> : <WelcomeShell restoring={phase === 'restoring'} />}
      <UpdateDialog />
    </CommandsContext.Provider>
  );
}
