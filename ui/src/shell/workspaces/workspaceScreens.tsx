// The screen of each workspace. A feature replaces its empty state with its
// own screen here (imported lazily, so launch does not wait for it):
//   discover: lazy(() => import('../../engine/discover/DiscoverWorkspace'))
import type { ComponentType } from 'react';
import type { Workspace } from '../store/rootState';
import { VaultWorkspace } from '../vault/VaultWorkspace';
import { CampsEmpty, DiscoverEmpty, SprintEmpty } from './EmptyWorkspace';

export const workspaceScreens: Record<Workspace, ComponentType> = {
  discover: DiscoverEmpty,
  sprint: SprintEmpty,
  camps: CampsEmpty,
  vault: VaultWorkspace,
};
