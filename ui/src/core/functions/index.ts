// Every core function by name, with its argument object and answer value:
// one map per registration module of the core (core/api/function_modules.h).
// A new module adds its file and one line here; coreFunctions.test.ts holds
// the map against the core's own list.
import { accountFunctions } from './account';
import { campRuleFunctions } from './campRules';
import { campStudioFunctions } from './campStudio';
import { catalogueFunctions } from './catalogue';
import { clientFunctions } from './client';
import { coachFunctions } from './coach';
import { communityFunctions } from './community';
import { copyFunctions } from './copy';
import { checkFunctions, discoverStudioFunctions, exploreFunctions, growthMapFunctions } from './discover';
import { frameFunctions } from './frame';
import { growthFunctions } from './growth';
import { learnerFunctions } from './learner';
import { studioFunctions } from './studio';
import { studioGrowthFunctions } from './studioGrowth';
import { storeFunctions } from './store';
import { studioSyncFunctions } from './studioSync';
import { syncFunctions } from './sync';
import { trackFunctions } from './track';

export const coreFunctionModules = {
  client: clientFunctions,
  track: trackFunctions,
  catalogue: catalogueFunctions,
  copy: copyFunctions,
  learner: learnerFunctions,
  studio: studioFunctions,
  coach: coachFunctions,
  campRules: campRuleFunctions,
  campStudio: campStudioFunctions,
  growth: growthFunctions,
  sync: syncFunctions,
  studioGrowth: studioGrowthFunctions,
  studioSync: studioSyncFunctions,
  explore: exploreFunctions,
  check: checkFunctions,
  growthMap: growthMapFunctions,
  discoverStudio: discoverStudioFunctions,
  store: storeFunctions,
  community: communityFunctions,
  account: accountFunctions,
  frame: frameFunctions,
};

type UnionToIntersection<U> = (U extends unknown ? (x: U) => void : never) extends (x: infer I) => void ? I : never;
type Modules = typeof coreFunctionModules;

export type CoreFunctions = UnionToIntersection<Modules[keyof Modules]>;
export type CoreFunctionName = keyof CoreFunctions & string;
export type CoreArgs<K extends CoreFunctionName> = CoreFunctions[K]['args'];
export type CoreValue<K extends CoreFunctionName> = CoreFunctions[K]['value'];
