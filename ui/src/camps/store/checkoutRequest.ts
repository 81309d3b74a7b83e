// How any screen asks the storefront to open its checkout: a window event the
// store feature listens to, so a screen needs no handle on the store itself.

export const OPEN_CHECKOUT_EVENT = 'zv:open-checkout';

export type CheckoutRequest = { kind: 'camp'; campId: string } | { kind: 'membership' };

export const requestCheckout = (detail: CheckoutRequest): void => {
  window.dispatchEvent(new CustomEvent(OPEN_CHECKOUT_EVENT, { detail }));
};
