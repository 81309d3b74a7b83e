// The checkout dialog's flow, outside React: creating the order (one
// idempotency key per attempt), rendering its payment code, polling every
// 2 500 ms and the learner's own check, finishing once, and the PayPal
// create / open / capture steps. What each backend answer means is decided by
// the core (checkoutOrderOutcome); this file only waits, asks and remembers.
//
// Guards: a generation counter (answers of an older generation are dropped),
// one order query at a time, one finish at a time, and `closed` so that
// nothing is set and no close happens after the dialog is gone.
import type { StudioCore } from '../../../core/studioCore';
import type { Commerce } from '../../../core/editionProfile';
import type { CheckoutOffer, CheckoutOrder, CheckoutOutcome, CheckoutStage, CheckoutTarget } from '../../../core/store';
import { STORE_PATHS, type StoreApi, type StoreApiResult } from '../storeApi';
import { checkoutTexts } from './checkoutTexts';

export const POLL_INTERVAL_MS = 2500;
export const CLOSE_AFTER_FINISH_MS = 650;

export type CheckoutPhase =
  | 'signedOut'
  | 'preview'
  | 'ready' // PayPal: waiting for the learner to start
  | 'creating'
  | 'shown'
  | 'error'
  | 'expired'
  | 'finishing'
  | 'paid';

export interface CheckoutState {
  phase: CheckoutPhase;
  offer: CheckoutOffer | null;
  order: CheckoutOrder | null;
  display: 'qr' | 'cashier' | 'paypal' | null;
  qrImage: string | null;
  /** The error or expiry text of the error box. */
  message: string | null;
  /** A line under the check button (manual checks, finishing progress). */
  notice: string | null;
  checking: boolean;
}

export interface CachedOrder {
  order: CheckoutOrder;
  qrImage: string | null;
}

/** Orders by purchase (`cacheKey`), kept by the screen that hosts the dialog. */
export type OrderCache = Map<string, CachedOrder>;

export interface CheckoutPorts {
  core: StudioCore;
  api: StoreApi;
  commerce: Commerce;
  locale: string;
  webPortalUrl: string;
  now(): number;
  newId(): string;
  signedIn(): boolean;
  member(): boolean;
  /** Unlocks the camp or activates the pass after payment; an error text on failure. */
  finish(target: CheckoutTarget): Promise<{ ok: true } | { ok: false; error: string }>;
  /** The QR image of a payment text (a data URL), or null when it cannot be drawn. */
  renderQr(text: string): Promise<string | null>;
  openUrl(url: string): void;
  /** Closes the dialog (650 ms after a successful finish). */
  close(): void;
  cache: OrderCache;
}

const initial: CheckoutState = {
  phase: 'signedOut',
  offer: null,
  order: null,
  display: null,
  qrImage: null,
  message: null,
  notice: null,
  checking: false,
};

export class CheckoutFlow {
  private state: CheckoutState = initial;
  private readonly listeners = new Set<() => void>();
  private generation = 0;
  private querying = false;
  private finishing = false;
  private closed = false;
  private pollTimer: ReturnType<typeof setInterval> | null = null;
  private closeTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly ports: CheckoutPorts,
    private readonly target: CheckoutTarget,
    channel?: string,
  ) {
    this.start(channel);
  }

  // --- reading
  snapshot = (): CheckoutState => this.state;
  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  // --- actions
  setChannel(channel: string): void {
    if (this.closed || channel === this.state.offer?.channel) return;
    this.start(channel);
  }

  /** "重新生成支付订单": a new order, never the cached one. */
  regenerate(): void {
    if (this.closed || this.state.phase === 'creating' || this.state.phase === 'finishing') return;
    this.start(this.state.offer?.channel, true);
  }

  /** The learner's own "I have paid" check. */
  async checkNow(): Promise<void> {
    const texts = checkoutTexts(this.ports.locale);
    if (this.querying) {
      this.patch({ notice: texts.checkingBusy });
      return;
    }
    this.patch({ notice: texts.checkingGateway, checking: true });
    await this.query('manual');
    if (!this.closed) this.patch({ checking: false });
  }

  /** PayPal: create the order (the main button), then open its approval page. */
  async startPaypal(): Promise<void> {
    const offer = this.state.offer;
    if (this.closed || !offer || offer.flow !== 'paypal' || !offer.orderBody) return;
    if (this.state.phase === 'creating' || this.state.phase === 'finishing') return;
    const generation = ++this.generation;
    const key = this.ports.newId();
    this.patch({ phase: 'creating', message: null, notice: null });
    const answer = await this.ports.api(STORE_PATHS.createInternationalOrder, {
      method: 'POST',
      idempotencyKey: key,
      body: { ...offer.orderBody, idempotencyKey: key },
    });
    if (!this.current(generation)) return;
    if (!answer.ok) return this.createFailed(answer, 'paypal');
    const outcome = this.outcome(answer.data, 'paypal', 'create');
    const order = this.read(answer.data);
    if (outcome.next === 'finish') return void this.runFinish();
    if (outcome.next !== 'show') return this.patch({ phase: 'error', order: null, message: outcome.message });
    this.patch({ phase: 'shown', order, display: 'paypal' });
    if (order.approveUrl) this.ports.openUrl(order.approveUrl);
  }

  reopenPaypal(): void {
    const url = this.state.order?.approveUrl;
    if (url) this.ports.openUrl(url);
  }

  /** PayPal "Verify & Unlock": capture, else read the order. */
  async verifyPaypal(): Promise<void> {
    const orderNo = this.state.order?.orderNo;
    if (this.closed || !orderNo || this.querying || this.finishing) return;
    const generation = this.generation;
    this.querying = true;
    this.patch({ checking: true, notice: null });
    let answer = await this.ports.api(STORE_PATHS.captureInternationalOrder(orderNo), { method: 'POST' });
    if (!answer.ok && this.current(generation)) answer = await this.ports.api(STORE_PATHS.internationalOrder(orderNo));
    this.querying = false;
    if (!this.current(generation)) return;
    this.patch({ checking: false });
    if (!answer.ok) return this.patch({ notice: answer.errorMessage });
    const outcome = this.outcome(answer.data, 'paypal', 'capture');
    if (outcome.next === 'finish') return void this.runFinish();
    if (outcome.next === 'expired') return this.patch({ phase: 'expired', message: outcome.message, notice: null });
    this.patch({ notice: outcome.message });
  }

  /** The dialog is gone: stop polling, drop every pending answer and timer. */
  close(): void {
    this.closed = true;
    this.generation++;
    this.stopPolling();
    if (this.closeTimer) clearTimeout(this.closeTimer);
    this.closeTimer = null;
    this.listeners.clear();
  }

  // --- the QR flow
  private start(channel?: string, force = false): void {
    const { core, commerce } = this.ports;
    this.generation++;
    this.stopPolling();
    this.querying = false;
    const offer = core.call('checkoutOffer', {
      commerce,
      target: this.target,
      proPassActive: this.ports.member(),
      channel,
    });
    if (!offer.ok) {
      this.set({ ...initial, phase: 'error', message: offer.error });
      return;
    }
    const base: CheckoutState = { ...initial, offer: offer.value };
    if (offer.value.flow === 'preview') return this.set({ ...base, phase: 'preview' });
    if (!this.ports.signedIn()) return this.set({ ...base, phase: 'signedOut' });
    if (offer.value.flow === 'paypal') return this.set({ ...base, phase: 'ready' });
    this.set({ ...base, phase: 'creating' });
    void this.createQrOrder(offer.value, force);
  }

  private async createQrOrder(offer: CheckoutOffer, force: boolean): Promise<void> {
    const { cache, core } = this.ports;
    const cached = cache.get(offer.cacheKey);
    if (cached && !force) {
      const usable = core.call('checkoutCachedOrderUsable', { order: cached.order, now: this.ports.now() });
      if (usable.ok && usable.value) {
        this.patch({ phase: 'shown', order: cached.order, qrImage: cached.qrImage, display: cached.order.codeUrl ? 'qr' : 'cashier' });
        this.startPolling();
        return;
      }
    }
    cache.delete(offer.cacheKey);
    if (!offer.orderBody) return;
    const generation = this.generation;
    const key = this.ports.newId();
    const answer = await this.ports.api(STORE_PATHS.createOrder, {
      method: 'POST',
      idempotencyKey: key,
      body: { ...offer.orderBody, idempotencyKey: key },
    });
    if (!this.current(generation)) return;
    if (!answer.ok) return this.createFailed(answer, 'qr');
    const outcome = this.outcome(answer.data, 'qr', 'create');
    if (outcome.next === 'finish') return void this.runFinish();
    if (outcome.next === 'expired' || outcome.next === 'error') {
      return this.patch({ phase: outcome.next, message: outcome.message });
    }
    const order = this.read(answer.data);
    const qrImage = order.codeUrl ? await this.ports.renderQr(order.codeUrl) : null;
    if (!this.current(generation)) return;
    if (!qrImage && !order.payUrl) {
      return this.patch({ phase: 'error', message: checkoutTexts(this.ports.locale).renderFailed });
    }
    cache.set(offer.cacheKey, { order, qrImage });
    this.patch({ phase: 'shown', order, qrImage, display: qrImage ? 'qr' : 'cashier' });
    this.startPolling();
  }

  private startPolling(): void {
    this.stopPolling();
    this.pollTimer = setInterval(() => void this.query('poll'), POLL_INTERVAL_MS);
  }

  private stopPolling(): void {
    if (this.pollTimer) clearInterval(this.pollTimer);
    this.pollTimer = null;
  }

  private async query(stage: Extract<CheckoutStage, 'poll' | 'manual'>): Promise<void> {
    const orderNo = this.state.order?.orderNo;
    if (this.closed || this.querying || !orderNo || this.state.phase !== 'shown') return;
    if (!this.ports.signedIn()) return this.stopPolling();
    const generation = this.generation;
    this.querying = true;
    const answer = await this.ports.api(STORE_PATHS.order(orderNo));
    if (generation === this.generation) this.querying = false;
    if (!this.current(generation)) return;
    if (!answer.ok) {
      if (stage === 'manual') this.patch({ notice: answer.errorMessage });
      return;
    }
    const outcome = this.outcome(answer.data, 'qr', stage);
    if (outcome.dropCache && this.state.offer) this.ports.cache.delete(this.state.offer.cacheKey);
    if (!outcome.keepPolling) this.stopPolling();
    if (outcome.next === 'finish') return void this.runFinish();
    if (outcome.next === 'expired') return this.patch({ phase: 'expired', message: outcome.message, notice: null });
    if (stage === 'manual') this.patch({ notice: outcome.message });
  }

  // --- finishing
  private async runFinish(): Promise<void> {
    if (this.finishing || this.closed) return;
    this.finishing = true;
    this.stopPolling();
    const texts = checkoutTexts(this.ports.locale);
    if (this.state.offer) this.ports.cache.delete(this.state.offer.cacheKey);
    this.patch({
      phase: 'finishing',
      message: null,
      notice: this.target.kind === 'pass' ? texts.syncingPass : texts.unlockingCamp,
    });
    const result = await this.ports.finish(this.target);
    this.finishing = false;
    if (this.closed) return;
    if (!result.ok) {
      // Paid but not yet unlocked: the dialog stays with the error; a later
      // sync or reopening the camp completes the unlock.
      this.patch({ phase: 'error', message: result.error, notice: null });
      return;
    }
    this.patch({ phase: 'paid', notice: texts.ready });
    this.closeTimer = setTimeout(() => {
      this.closeTimer = null;
      if (!this.closed) this.ports.close();
    }, CLOSE_AFTER_FINISH_MS);
  }

  // --- helpers
  private createFailed(answer: Extract<StoreApiResult, { ok: false }>, flow: 'qr' | 'paypal'): void {
    const failure = this.ports.core.call('checkoutCreateFailure', {
      failure: { errorCode: answer.errorCode, errorMessage: answer.errorMessage },
      target: this.target,
      flow,
      locale: this.ports.locale,
      webPortalUrl: this.ports.webPortalUrl,
    });
    if (failure.ok && failure.value.next === 'finish') return void this.runFinish();
    this.patch({ phase: 'error', message: failure.ok ? failure.value.message : answer.errorMessage });
  }

  private outcome(answer: unknown, flow: 'qr' | 'paypal', stage: CheckoutStage): CheckoutOutcome {
    const result = this.ports.core.call('checkoutOrderOutcome', { answer, flow, stage, locale: this.ports.locale });
    return result.ok
      ? result.value
      : { next: 'error', display: null, message: result.error, keepPolling: false, dropCache: true };
  }

  private read(answer: unknown): CheckoutOrder {
    const result = this.ports.core.call('readCheckoutOrder', { answer });
    return result.ok
      ? result.value
      : { orderNo: null, status: 'unknown', amountFen: null, amountDisplay: null, expiresAt: null, codeUrl: null, payUrl: null, approveUrl: null };
  }

  private current(generation: number): boolean {
    return !this.closed && generation === this.generation;
  }

  private set(next: CheckoutState): void {
    if (this.closed) return;
    this.state = next;
    for (const listener of this.listeners) listener();
  }

  private patch(change: Partial<CheckoutState>): void {
    this.set({ ...this.state, ...change });
  }
}
