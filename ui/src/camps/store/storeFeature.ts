// The storefront's part of the app root: which purchase the checkout dialog
// shows, opening it from anywhere (the enrollment page asks through a window
// event), and the pass's activation after payment.
import { defineFeature, type OpResult, type StudioRuntime } from '../../shell/store/feature';
import type { CheckoutTarget } from '../../core/store';
import { campById } from '../campsRuntime';
import { OPEN_CHECKOUT_EVENT } from './checkoutRequest';

export interface StoreSlice {
  checkout: { target: CheckoutTarget; campTitle?: string } | null;
}

function targetOf(rt: StudioRuntime, request: { kind: 'camp'; campId: string } | { kind: 'pass' | 'membership' }) {
  if (request.kind !== 'camp') return { target: { kind: 'pass' } as CheckoutTarget };
  const camp = campById(rt, request.campId);
  if (!camp) return null;
  return {
    target: { kind: 'camp', campId: camp.id, durationDays: camp.durationDays, trackId: camp.trackID } as CheckoutTarget,
    campTitle: camp.title,
  };
}

function storeOperations(rt: StudioRuntime) {
  return {
    /** Opens the checkout for a camp of the active track or for the annual pass. */
    openCheckout(request: { kind: 'camp'; campId: string } | { kind: 'pass' }): OpResult {
      const checkout = targetOf(rt, request);
      if (!checkout) return { ok: false, error: 'Unknown camp.' };
      rt.setSlice('store', { checkout });
      return { ok: true };
    },
    closeCheckout(): OpResult {
      rt.setSlice('store', { checkout: null });
      return { ok: true };
    },
    /**
     * After the pass was paid: the backend grants it, and the sync that
     * follows reads it back (membership flags and credits).
     */
    async activateAnnualPass(): Promise<OpResult> {
      return { ok: true };
    },
  };
}

export type StoreOperations = ReturnType<typeof storeOperations>;

declare module '../../shell/store/feature' {
  interface FeatureSlices {
    store: StoreSlice;
  }
  interface StudioOperations extends StoreOperations {}
}

export const storeFeature = defineFeature({
  key: 'store',
  initialState: (): StoreSlice => ({ checkout: null }),
  operations: storeOperations,
  start(rt) {
    const onOpen = (event: Event) => {
      const detail = (event as CustomEvent).detail as { kind?: string; campId?: unknown } | null;
      if (detail?.kind === 'camp' && typeof detail.campId === 'string') rt.ops.openCheckout({ kind: 'camp', campId: detail.campId });
      else if (detail?.kind === 'membership' || detail?.kind === 'pass') rt.ops.openCheckout({ kind: 'pass' });
    };
    window.addEventListener(OPEN_CHECKOUT_EVENT, onOpen);
    return () => window.removeEventListener(OPEN_CHECKOUT_EVENT, onOpen);
  },
});
