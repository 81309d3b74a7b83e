// The studio's feature modules, in start-up order. A new feature adds one
// line here; its module lives in its own folder (see feature.ts for what a
// feature can provide and how its types join the root's).
import { accountFeature } from '../../client/accounts/accountFeature';
import { dailyGrowthFeature } from '../../engine/daily/dailyGrowthFeature';
import { sourceImportFeature } from '../../engine/library/sourceImportFeature';
import { evidenceSyncFeature } from '../../engine/sync/evidenceSyncFeature';
import { campsFeature } from '../../camps/campsFeature';
import { storeFeature } from '../../camps/store/storeFeature';
import { frameFeature } from '../frame/frameFeature';
import { cloudSyncFeature } from '../sync/cloudSyncFeature';
import { updateFeature } from '../update/updateFeature';
import { vaultFeature } from '../vault/vaultFeature';
import { discoverFeature } from '../../engine/discover/discoverFeature';
import type { StudioFeature } from './feature';

export const studioFeatures: readonly StudioFeature[] = [
  frameFeature,
  accountFeature,
  vaultFeature,
  cloudSyncFeature,
  updateFeature,
  discoverFeature,
  evidenceSyncFeature,
  dailyGrowthFeature,
  sourceImportFeature,
  campsFeature,
  storeFeature,
  // Features of the learning engine join here.
];
