// Core functions of the camp catalogue (core/camps/catalogue_functions.cpp).
import type { CampDefinition, TrackBundle } from '../trackView';
import { fn } from './signature';

export const catalogueFunctions = {
  /** From the call's own `bundle`, else the built-in bundle of `trackId` ("communication"). */
  buildCampCatalogue: fn<{ bundle?: TrackBundle; trackId?: string; locale?: string }, CampDefinition[]>(),
};
