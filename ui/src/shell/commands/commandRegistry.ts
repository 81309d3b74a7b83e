// The one command registry: the rail, the palette, the keyboard shortcuts and
// the host's menu events all run commands from here, by id. Features add or
// replace commands and palette handlers through their module (feature.ts).
import type { PaletteItem, PaletteItemKind } from '../../core/frameRules';
import type { PaletteHandler, StudioCommand, StudioFeature, StudioRuntime } from '../store/feature';
import { WORKSPACES } from '../store/rootState';

export const TOGGLE_AI_COACH_EVENT = 'zv:toggle-ai-coach';

const frameCommands: StudioCommand[] = [
  ...WORKSPACES.map((tab) => ({ id: `ws-${tab}`, run: (rt: StudioRuntime) => rt.ops.setActiveTab(tab) })),
  { id: 'palette', run: (rt) => rt.ops.toggleOverlay('palette') },
  { id: 'action-privacy-blur', run: (rt) => rt.ops.togglePrivacyBlur() },
  { id: 'action-preferences', run: (rt) => rt.ops.openProfileSection('settings') },
  { id: 'action-sync-cloud', run: (rt) => void rt.ops.syncCloudNow() },
  { id: 'action-check-update', run: (rt) => void rt.ops.checkForUpdates({ openDialog: true }) },
  {
    id: 'action-toggle-coach',
    enabled: (rt) => rt.state().activeCampId !== null,
    run: (rt) => {
      rt.ops.setActiveTab('camps');
      window.dispatchEvent(new Event(TOGGLE_AI_COACH_EVENT));
    },
  },
];

// Until the features that own them register richer ones, palette items set
// the root's navigation state directly.
const framePaletteHandlers: Record<Exclude<PaletteItemKind, 'workspace' | 'action'>, PaletteHandler> = {
  day: (rt, item) => rt.set({ activeTab: 'camps', activeCampId: item.target, activeDayIndex: item.dayIndex ?? 1 }),
  track: (rt, item) => {
    rt.ops.setActiveTrackId(item.target);
    rt.ops.setActiveTab('discover');
  },
  camp: (rt, item) => rt.set({ activeTab: 'camps', activeCampId: item.target, activeDayIndex: 1 }),
  node: (rt, item) => rt.set({ activeTab: 'discover', calibratingNodeId: item.target }),
  axis: (rt, item) => rt.set({ activeTab: 'discover', calibratingAxisId: item.target }),
};

export interface CommandRegistry {
  /** Runs a command by id; false when there is none or it is disabled. */
  run(id: string): boolean;
  has(id: string): boolean;
  /** Runs a palette item. */
  runPaletteItem(item: PaletteItem): void;
}

export function createCommandRegistry(rt: StudioRuntime, features: readonly StudioFeature[]): CommandRegistry {
  const commands = new Map<string, StudioCommand>();
  for (const command of [...frameCommands, ...features.flatMap((f) => f.commands ?? [])]) commands.set(command.id, command);
  const handlers: Partial<Record<PaletteItemKind, PaletteHandler>> = { ...framePaletteHandlers };
  for (const feature of features) Object.assign(handlers, feature.paletteHandlers);

  const run = (id: string) => {
    const command = commands.get(id);
    if (!command || (command.enabled && !command.enabled(rt))) return false;
    command.run(rt);
    return true;
  };
  return {
    run,
    has: (id) => commands.has(id),
    runPaletteItem(item) {
      if (item.kind === 'workspace' || item.kind === 'action') {
        run(item.id);
        return;
      }
      handlers[item.kind]?.(rt, item);
    },
  };
}
