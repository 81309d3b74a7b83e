// The screen of each workspace. A feature replaces its empty state with its
// own screen here (imported lazily, so launch does not wait for it):
//   discover: lazy(() => import('../../engine/discover/DiscoverWorkspace'))
import { lazy, type ComponentType } from 'react';
import type { Workspace } from '../store/rootState';
import { VaultWorkspace } from '../vault/VaultWorkspace';
const CampsWorkspace = lazy(() => import('../../camps/CampsWorkspace'));

export const workspaceScreens: Record<Workspace, ComponentType> = {
  discover: lazy(() => import('../../engine/discover/DiscoverWorkspace')),
  sprint: lazy(() => import('../../engine/daily/SprintWorkspace')),
  camps: CampsWorkspace,
  vault: VaultWorkspace,
};
