// The checkout flow against the shipped core and a scripted backend: orders,
// the payment code, polling and its stop rules, finishing once, the cache of
// orders, and the PayPal steps.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { StudioCore } from '../../../core/studioCore';
import type { Commerce } from '../../../core/editionProfile';
import type { CheckoutTarget } from '../../../core/store';
import { loadTestCore } from '../../../core/testing/loadTestCore';
import { STORE_PATHS } from '../storeApi';
import { failure, ok, scriptedStoreApi } from '../testing/scriptedStoreApi';
import { CheckoutFlow, POLL_INTERVAL_MS, type CheckoutPorts, type OrderCache } from './checkoutFlow';

let core: StudioCore;
beforeAll(async () => {
  core = await loadTestCore();
});

const mainland: Commerce = {
  currency: 'CNY',
  symbol: '¥',
  sprint7dPrice: '¥99',
  sprint7dVipPrice: '¥48',
  mastery14dPrice: '¥199',
  mastery14dVipPrice: '¥98',
  annualPassPrice: '¥368/年',
  annualPassSku: 'com.example.pass',
  channels: ['wechat_qr', 'alipay_qr'],
  previewOnlyStorefront: false,
};
const global: Commerce = { ...mainland, currency: 'USD', sprint7dPrice: '$29.99', sprint7dVipPrice: '$14.99', channels: ['paypal'] };

const camp: CheckoutTarget = { kind: 'camp', campId: 'boundaries-14d', durationDays: 14, trackId: 'communication' };
const NOW = Date.UTC(2026, 11, 17, 5, 0, 0);
const pendingOrder = (orderNo: string, extra: Record<string, unknown> = {}) => ({
  order: {
    orderNo,
    status: 'pending',
    amountFen: 9800,
    expiresAt: new Date(NOW + 15 * 60_000).toISOString(),
    paymentPayload: { codeUrl: `weixin://wxpay/bizpayurl?pr=${orderNo}` },
    ...extra,
  },
});

function setup(options: { commerce?: Commerce; member?: boolean; cache?: OrderCache; finish?: CheckoutPorts['finish'] } = {}) {
  const backend = scriptedStoreApi();
  let ids = 0;
  const ports = {
    core,
    api: backend.api,
    commerce: options.commerce ?? mainland,
    locale: 'zh-Hans',
    webPortalUrl: 'https://www.example.cn',
    now: () => NOW,
    newId: () => `key-${++ids}`,
    signedIn: () => true,
    member: () => options.member ?? false,
    finish: vi.fn(options.finish ?? (async () => ({ ok: true as const }))),
    renderQr: vi.fn(async (text: string): Promise<string | null> => `data:image/png;base64,${btoa(text)}`),
    openUrl: vi.fn(),
    close: vi.fn(),
    cache: options.cache ?? new Map(),
  } satisfies CheckoutPorts;
  return { backend, ports };
}

/** Lets pending promises run without moving the clock. */
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('QR checkout', () => {
  it('creates one order with its key, shows the code, polls until paid, finishes once and closes', async () => {
    const { backend, ports } = setup({ member: true });
    backend.on(STORE_PATHS.createOrder, ok(pendingOrder('WX1')));
    backend.on(STORE_PATHS.order('WX1'), ok(pendingOrder('WX1')), ok(pendingOrder('WX1', { status: 'paid' })));
    const flow = new CheckoutFlow(ports, camp);
    await settle();

    const [create] = backend.callsTo(STORE_PATHS.createOrder);
    expect(create.options).toEqual({
      method: 'POST',
      idempotencyKey: 'key-1',
      body: {
        skuType: 'camp',
        programSlug: 'boundaries-14d',
        useMemberVipPrice: true,
        expectedAmountFen: 9800,
        channel: 'wechat_pay',
        scene: 'pc_qr',
        idempotencyKey: 'key-1',
      },
    });
    expect(flow.snapshot()).toMatchObject({ phase: 'shown', display: 'qr', order: { orderNo: 'WX1', amountDisplay: '¥98' } });
    expect(ports.renderQr).toHaveBeenCalledWith('weixin://wxpay/bizpayurl?pr=WX1');

    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    expect(flow.snapshot().phase).toBe('shown');
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    expect(ports.finish).toHaveBeenCalledTimes(1);
    expect(flow.snapshot()).toMatchObject({ phase: 'paid', notice: '权益已生效，正在进入学习空间…' });
    expect(ports.cache.size).toBe(0);

    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 3);
    expect(backend.callsTo(STORE_PATHS.order('WX1'))).toHaveLength(2);
    expect(ports.close).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['no payment payload', { order: { orderNo: 'A', status: 'pending' } }],
    ['a payload that is text', { order: { orderNo: 'A', status: 'pending', paymentPayload: 'weixin://x' } }],
    ['a code without an order number', { order: { status: 'pending', paymentPayload: { codeUrl: 'weixin://x' } } }],
  ])('%s: the error and a retry, never a blank code', async (_, answer) => {
    const { backend, ports } = setup();
    backend.on(STORE_PATHS.createOrder, ok(answer), ok(pendingOrder('WX2')));
    const flow = new CheckoutFlow(ports, camp);
    await settle();
    expect(flow.snapshot()).toMatchObject({
      phase: 'error',
      qrImage: null,
      message: '支付通道暂未返回二维码或收银台链接，请稍后重试或切换支付方式。',
    });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 2);
    expect(backend.calls.filter((c) => c.path !== STORE_PATHS.createOrder)).toEqual([]);

    flow.regenerate();
    flow.regenerate(); // a double click while the new order is being made
    await settle();
    const creates = backend.callsTo(STORE_PATHS.createOrder);
    expect(creates).toHaveLength(2);
    expect(creates[1].options.idempotencyKey).not.toBe(creates[0].options.idempotencyKey);
    expect(flow.snapshot()).toMatchObject({ phase: 'shown', order: { orderNo: 'WX2' } });
  });

  it('a code that cannot be drawn and no cashier link: the render error', async () => {
    const { backend, ports } = setup();
    ports.renderQr.mockResolvedValue(null);
    backend.on(STORE_PATHS.createOrder, ok(pendingOrder('WX3')));
    const flow = new CheckoutFlow(ports, camp);
    await settle();
    expect(flow.snapshot()).toMatchObject({ phase: 'error', message: '支付二维码渲染失败，请点击下方重新生成支付订单。' });
  });

  it('an expired poll stops polling for good and drops the cached order', async () => {
    const { backend, ports } = setup();
    backend.on(STORE_PATHS.createOrder, ok(pendingOrder('WX4')));
    backend.on(STORE_PATHS.order('WX4'), ok(pendingOrder('WX4', { status: 'expired' })));
    const flow = new CheckoutFlow(ports, camp);
    await settle();
    expect(ports.cache.size).toBe(1);
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 4);
    expect(flow.snapshot()).toMatchObject({ phase: 'expired', message: '当前支付二维码已过期，请点击下方重新生成。' });
    expect(backend.callsTo(STORE_PATHS.order('WX4'))).toHaveLength(1);
    expect(ports.cache.size).toBe(0);
    expect(ports.finish).not.toHaveBeenCalled();
  });

  it('closing stops polling, and an answer arriving afterwards changes nothing', async () => {
    const { backend, ports } = setup();
    let release: (v: ReturnType<typeof ok>) => void = () => {};
    backend.on(STORE_PATHS.createOrder, ok(pendingOrder('WX5')));
    backend.on(STORE_PATHS.order('WX5'), () => new Promise((resolve) => (release = resolve)));
    const flow = new CheckoutFlow(ports, camp);
    await settle();
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    const seen = flow.snapshot();
    flow.close();
    release(ok(pendingOrder('WX5', { status: 'paid' })));
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 4);
    expect(backend.callsTo(STORE_PATHS.order('WX5'))).toHaveLength(1);
    expect(flow.snapshot()).toBe(seen);
    expect(ports.finish).not.toHaveBeenCalled();
  });

  it('reopening reuses a cached order with more than 15 s left, else makes a new one', async () => {
    const cache: OrderCache = new Map();
    const first = setup({ cache });
    first.backend.on(STORE_PATHS.createOrder, ok(pendingOrder('WX6')));
    new CheckoutFlow(first.ports, camp).close();
    await settle();
    // The answer came after the close: nothing was cached.
    expect(cache.size).toBe(0);

    const second = setup({ cache });
    second.backend.on(STORE_PATHS.createOrder, ok(pendingOrder('WX7')));
    new CheckoutFlow(second.ports, camp);
    await settle();
    expect([...cache.keys()]).toEqual(['camp:boundaries-14d:wechat_qr']);

    const third = setup({ cache });
    const reopened = new CheckoutFlow(third.ports, camp);
    await settle();
    expect(third.backend.callsTo(STORE_PATHS.createOrder)).toHaveLength(0);
    expect(reopened.snapshot()).toMatchObject({ phase: 'shown', order: { orderNo: 'WX7' } });

    cache.get('camp:boundaries-14d:wechat_qr')!.order.expiresAt = new Date(NOW + 15_000).toISOString();
    const fourth = setup({ cache });
    fourth.backend.on(STORE_PATHS.createOrder, ok(pendingOrder('WX8')));
    const renewed = new CheckoutFlow(fourth.ports, camp);
    await settle();
    expect(fourth.backend.callsTo(STORE_PATHS.createOrder)).toHaveLength(1);
    expect(renewed.snapshot().order?.orderNo).toBe('WX8');
  });

  it('a camp already owned goes straight to unlocking; other failures show the backend message', async () => {
    const owned = setup();
    owned.backend.on(STORE_PATHS.createOrder, failure('ALREADY_OWNED_PROGRAM', '你已拥有该训练营', 409));
    new CheckoutFlow(owned.ports, camp);
    await settle();
    expect(owned.ports.finish).toHaveBeenCalledWith(camp);

    const down = setup();
    down.backend.on(STORE_PATHS.createOrder, failure('PAYMENT_CHANNEL_UNAVAILABLE', '支付通道维护中', 503));
    const flow = new CheckoutFlow(down.ports, camp);
    await settle();
    expect(flow.snapshot()).toMatchObject({ phase: 'error', message: '支付通道维护中' });
  });

  it('the learner\'s own check: pending, busy while a poll runs, and the backend message on failure', async () => {
    const { backend, ports } = setup();
    let release: (v: ReturnType<typeof ok>) => void = () => {};
    backend.on(STORE_PATHS.createOrder, ok(pendingOrder('WX9')));
    backend.on(
      STORE_PATHS.order('WX9'),
      ok(pendingOrder('WX9')),
      () => new Promise((resolve) => (release = resolve)),
      failure('NETWORK_ERROR', '网络连接失败'),
    );
    const flow = new CheckoutFlow(ports, camp);
    await settle();
    await flow.checkNow();
    expect(flow.snapshot().notice).toBe('尚未收到微信/支付宝到账回调，如刚完成付款请稍候 3 秒再点一次。');

    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS); // a poll starts and hangs
    await flow.checkNow();
    expect(flow.snapshot().notice).toBe('正在查询支付状态，请稍候…');
    release(ok(pendingOrder('WX9')));
    await settle();

    await flow.checkNow();
    expect(flow.snapshot().notice).toBe('网络连接失败');
  });

  it('paid but not unlocked: the dialog stays open with the unlock error', async () => {
    const { backend, ports } = setup({ finish: async () => ({ ok: false, error: '当前账户尚无可用的训练营学习权限。' }) });
    backend.on(STORE_PATHS.createOrder, ok(pendingOrder('WX10', { status: 'paid' })));
    const flow = new CheckoutFlow(ports, camp);
    await settle();
    await vi.advanceTimersByTimeAsync(1000);
    expect(flow.snapshot()).toMatchObject({ phase: 'error', message: '当前账户尚无可用的训练营学习权限。' });
    expect(ports.close).not.toHaveBeenCalled();
  });

  it('Alipay orders go out as "alipay" and a cashier link alone is shown as the cashier', async () => {
    const { backend, ports } = setup();
    backend.on(STORE_PATHS.createOrder, ok({ order: { orderNo: 'ZFB1', status: 'pending', amountFen: 9900, paymentPayload: { payUrl: 'https://cashier.example/1' } } }));
    const flow = new CheckoutFlow(ports, { kind: 'camp', campId: 'c7', durationDays: 7 }, 'alipay_qr');
    await settle();
    expect(backend.calls[0].options.body).toMatchObject({ channel: 'alipay', expectedAmountFen: 9900 });
    expect(flow.snapshot()).toMatchObject({ phase: 'shown', display: 'cashier', qrImage: null });
  });
});

describe('PayPal and preview checkout', () => {
  it('creates on the main button, opens the approval page, and captures to finish', async () => {
    const { backend, ports } = setup({ commerce: global });
    const order = { orderNo: 'PP1', status: 'created', amountDisplay: '$29.99', paymentPayload: { approveUrl: 'https://paypal.example/approve?t=1' } };
    backend.on(STORE_PATHS.createInternationalOrder, ok({ order }));
    backend.on(STORE_PATHS.captureInternationalOrder('PP1'), failure('PAYMENT_NOT_APPROVED', '未授权'));
    backend.on(STORE_PATHS.internationalOrder('PP1'), ok({ order }), ok({ order: { ...order, status: 'paid' } }));
    const flow = new CheckoutFlow(ports, camp);
    expect(flow.snapshot().phase).toBe('ready');
    expect(backend.calls).toEqual([]);

    await Promise.all([flow.startPaypal(), flow.startPaypal()]);
    expect(backend.callsTo(STORE_PATHS.createInternationalOrder)).toHaveLength(1);
    expect(backend.calls[0].options.body).toMatchObject({ skuType: 'camp', provider: 'paypal', useMemberVipPrice: false });
    expect(ports.openUrl).toHaveBeenCalledWith('https://paypal.example/approve?t=1');

    await flow.verifyPaypal();
    expect(flow.snapshot().notice).toBe('订单仍在等待 PayPal 授权确认，请先在浏览器中完成付款后再点击验证。');
    await flow.verifyPaypal();
    expect(ports.finish).toHaveBeenCalledTimes(1);
  });

  it('a preview-only storefront never calls an order endpoint', async () => {
    const { backend, ports } = setup({ commerce: { ...global, previewOnlyStorefront: true } });
    const flow = new CheckoutFlow(ports, camp);
    await flow.startPaypal();
    flow.regenerate();
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 2);
    expect(flow.snapshot().phase).toBe('preview');
    expect(backend.calls).toEqual([]);
  });
});
