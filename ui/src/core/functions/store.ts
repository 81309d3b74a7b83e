// Core functions of the storefront (core/camps/store_functions.cpp).
import type { Commerce } from '../editionProfile';
import type {
  CheckoutFlow,
  CheckoutOffer,
  CheckoutOrder,
  CheckoutOutcome,
  CheckoutStage,
  CheckoutTarget,
  CreateFailureOutcome,
  MembershipView,
  OrderSummary,
  StoreRuntimes,
  StoreShelf,
  StoreVaultPart,
} from '../store';
import type { CampDefinition } from '../trackView';
import { fn } from './signature';

type StoreArgs = { commerce: Commerce; editionId: string; locale: string };

export const storeFunctions = {
  checkoutOffer: fn<{ commerce: Commerce; target: CheckoutTarget; proPassActive: boolean; channel?: string }, CheckoutOffer>(),
  readCheckoutOrder: fn<{ answer: unknown }, CheckoutOrder>(),
  checkoutOrderOutcome: fn<{ answer: unknown; flow: CheckoutFlow; stage: CheckoutStage; locale: string }, CheckoutOutcome>(),
  checkoutCreateFailure: fn<
    {
      failure: { errorCode?: string; errorMessage?: string };
      target: CheckoutTarget;
      flow: CheckoutFlow;
      locale: string;
      webPortalUrl: string;
    },
    CreateFailureOutcome
  >(),
  checkoutCachedOrderUsable: fn<{ order: CheckoutOrder; now: number }, boolean>(),
  yuanFromFen: fn<{ amountFen: number }, string>(),
  storeShelfOf: fn<
    StoreArgs & {
      catalogue: CampDefinition[];
      vault: StoreVaultPart;
      runtimes: StoreRuntimes;
      filter: 'all' | 'enrolled';
      chip?: string;
      matchedCampId?: string;
    },
    StoreShelf
  >(),
  membershipViewOf: fn<
    StoreArgs & {
      proPassActive: boolean;
      campCreditsRemaining: number;
      membershipValidUntil?: string | null;
      timezoneOffset: number;
    },
    MembershipView
  >(),
  orderSummariesOf: fn<{ answer: unknown; locale: string; timezoneOffset: number }, OrderSummary[]>(),
};
