// The backend endpoints of the storefront and the shape of the calls the
// storefront makes. The request helper of the app root serves them with the
// session's token; tests serve them from a fake.

/** One backend answer, never thrown (the request helper's `ApiResult`). */
export type StoreApiResult<T = unknown> =
  | { ok: true; status: number; data: T }
  | { ok: false; status: number; errorCode: string; errorMessage: string };

export interface StoreApiOptions {
  method?: string;
  body?: unknown;
  idempotencyKey?: string;
}

/** A signed-in backend call on the edition's base URL. */
export type StoreApi = <T = unknown>(path: string, options?: StoreApiOptions) => Promise<StoreApiResult<T>>;

const segment = (id: string) => encodeURIComponent(id);

export const STORE_PATHS = {
  createOrder: '/api/mobile/v1/commerce/orders',
  order: (orderNo: string) => `/api/mobile/v1/commerce/orders/${segment(orderNo)}`,
  createInternationalOrder: '/api/v1/commerce/international/orders',
  internationalOrder: (orderNo: string) => `/api/v1/commerce/international/orders/${segment(orderNo)}`,
  captureInternationalOrder: (orderNo: string) => `/api/v1/commerce/international/orders/${segment(orderNo)}/capture`,
  orderHistory: '/api/mobile/v1/me/orders?includeMainland=true&limit=20',
  redeemActivationCode: '/api/mobile/v1/activation-codes/redeem',
};
