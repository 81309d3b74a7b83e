// The screen of each workspace. A feature replaces its empty state with its
// own screen here (imported lazily, so launch does not wait for it):
//   discover: lazy(() => import('../../engine/discover/DiscoverWorkspace'))
import { lazy, type ComponentType } from 'react';
import type { Workspace } from '../store/rootState';
import { VaultWorkspace } from '../vault/VaultWorkspace';
import { CampsEmpty } from './EmptyWorkspace';

export const workspaceScreens: Record<Workspace, ComponentType> = {
  discover: lazy(() => import('../../engine/discover/DiscoverWorkspace')),
  sprint: lazy(() => import('../../engine/daily/SprintWorkspace')),
  camps: CampsEmpty,
  vault: VaultWorkspace,
};
