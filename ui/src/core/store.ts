// Records of the storefront as the core hands them to screens: the checkout
// offer, one reading of an order answer and what it means for the dialog, the
// shelf, the membership page and the order history (core/camps/store_*.cpp,
// core/camps/order_history.cpp).
import type { CampRuntime } from './camps';

export type CheckoutTarget =
  | { kind: 'camp'; campId: string; durationDays: number; trackId?: string; title?: string }
  | { kind: 'pass' };

export type CheckoutFlow = 'qr' | 'paypal' | 'preview';
export type PaymentChannel = 'wechat_qr' | 'alipay_qr' | 'paypal' | string;

export interface CheckoutOffer {
  skuType: 'camp' | 'membership_365';
  programSlug: string | null;
  useMemberVipPrice: boolean;
  priceText: string;
  expectedAmountFen: number | null;
  flow: CheckoutFlow;
  channels: PaymentChannel[];
  channel: PaymentChannel;
  cacheKey: string;
  /** The create request without its idempotency key; null when no order may be created. */
  orderBody: Record<string, unknown> | null;
}

export interface CheckoutOrder {
  orderNo: string | null;
  status: string;
  amountFen: number | null;
  amountDisplay: string | null;
  expiresAt: string | null;
  codeUrl: string | null;
  payUrl: string | null;
  approveUrl: string | null;
}

export type CheckoutStage = 'create' | 'poll' | 'manual' | 'capture';

export interface CheckoutOutcome {
  next: 'finish' | 'show' | 'pending' | 'expired' | 'error';
  display: 'qr' | 'cashier' | 'paypal' | null;
  message: string | null;
  keepPolling: boolean;
  dropCache: boolean;
}

export interface CreateFailureOutcome {
  next: 'finish' | 'error';
  message: string | null;
}

export interface ShelfChip {
  id: string;
  label: string;
  active: boolean;
}

export interface ShelfHero {
  campId: string;
  badge: string;
  previewBadge: boolean;
  title: string;
  hook: string;
  deliverable: string;
  action: 'resume' | 'preview' | 'price';
  label: string;
}

export interface ShelfPassCard {
  member: boolean;
  title: string;
  price: string;
  description: string;
  footer: string;
  button: { label: string; disabled: boolean } | null;
}

export interface ShelfCard {
  campId: string;
  tint: number;
  durationLabel: string;
  corner: string;
  enrolled: boolean;
  resumeDay: number | null;
  title: string;
  hook: string;
  deliverable: string;
  coverImage: string;
}

export interface StoreShelf {
  header: { eyebrow: string; title: string; lead: string };
  chips: ShelfChip[];
  hero: ShelfHero | null;
  passCard: ShelfPassCard | null;
  cards: ShelfCard[];
  empty: { title: string; body: string } | null;
  enrolledCount: number;
}

export interface StoreVaultPart {
  enrolledCampIds?: string[];
  proPassActive?: boolean;
  campCreditsRemaining?: number;
  completedDayIds?: string[];
}

export interface MembershipView {
  title: string;
  previewBadge: boolean;
  heading: string;
  description: string;
  validUntilLabel: string;
  validUntil: string | null;
  action: { kind: 'camps' | 'checkout' | 'disabled'; label: string };
  benefits: Array<{ title: string; body: string }>;
  activationCode: boolean;
}

export interface OrderSummary {
  id: string;
  orderNo: string;
  title: string;
  status: string;
  amountDisplay: string;
  channel: string;
  createdAt: string;
  refunded: boolean;
  refundStatus: string | null;
  refundAmountDisplay: string | null;
  entitlementStatus: string | null;
  statusLabel: string;
  statusTone: 'paid' | 'refund' | 'failed' | 'neutral';
  channelLabel: string;
  refundLabel: string | null;
  entitlementLabel: string | null;
}

export type StoreRuntimes = Record<string, Partial<CampRuntime>>;
