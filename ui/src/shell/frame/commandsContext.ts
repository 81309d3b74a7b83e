// The command registry of the mounted frame, for the rail, the palette and
// anything else that runs commands by id.
import { createContext, useContext } from 'react';
import type { CommandRegistry } from '../commands/commandRegistry';

export const CommandsContext = createContext<CommandRegistry | null>(null);

export function useCommands(): CommandRegistry {
  const registry = useContext(CommandsContext);
  if (!registry) throw new Error('useCommands must be used inside the frame.');
  return registry;
}
