// The app root's state outside the vault document. The document itself lives
// in the core; the root keeps only its version, load state and account key.
import type { AuthSession } from '../../client/session';
import type { PlatformRuntimeInfo } from '../../bridge/platformInfo';
import type { EditionProfile } from '../../core/editionProfile';
import type { QuizScene } from '../../core/learner';
import type { FeatureSlices } from './feature';

export const WORKSPACES = ['discover', 'sprint', 'camps', 'vault'] as const;
export type Workspace = (typeof WORKSPACES)[number];
export const isWorkspace = (value: unknown): value is Workspace => WORKSPACES.includes(value as Workspace);

export const PROFILE_SECTIONS = ['works', 'orders', 'account', 'membership', 'settings', 'about'] as const;
export type ProfileSection = (typeof PROFILE_SECTIONS)[number];

export type CloudSyncStatus = 'idle' | 'syncing' | 'offline' | 'synced';

/** The frame's one open overlay, if any (dialogs are a union, never two flags). */
export type Overlay = null | 'palette' | 'update' | 'track';

export interface VaultStatus {
  /** The core document's version; every change bumps it. */
  version: number;
  /** False while a load is pending: nothing is saved then. */
  loaded: boolean;
  /** The account key of the document in memory (or being loaded). */
  accountKey: string;
}

export interface RootState {
  edition: EditionProfile;
  platformInfo: PlatformRuntimeInfo;
  session: AuthSession | null;
  sessionRestoring: boolean;
  activeTab: Workspace;
  profileSection: ProfileSection;
  activeCampId: string | null;
  activeDayIndex: number;
  calibratingAxisId: string | null;
  calibratingNodeId: string | null;
  calibratingScene: QuizScene;
  compareSnapshotId: string | null;
  /** Null until the first liveness answer. */
  serverOnline: boolean | null;
  serverReleaseSha: string | null;
  cloudSyncStatus: CloudSyncStatus;
  lastSyncedAt: string | null;
  vault: VaultStatus;
  overlay: Overlay;
  features: FeatureSlices;
}

export function initialRootState(edition: EditionProfile, platformInfo: PlatformRuntimeInfo, features: FeatureSlices): RootState {
  return {
    edition,
    platformInfo,
    session: null,
    sessionRestoring: true,
    activeTab: 'discover',
    profileSection: 'works',
    activeCampId: null,
    activeDayIndex: 1,
    calibratingAxisId: null,
    calibratingNodeId: null,
    calibratingScene: 'diagnostic',
    compareSnapshotId: null,
    serverOnline: null,
    serverReleaseSha: null,
    cloudSyncStatus: 'idle',
    lastSyncedAt: null,
    vault: { version: 0, loaded: false, accountKey: 'guest' },
    overlay: null,
    features,
  };
}
