// The checkout flow against the reference backend over HTTPS: a QR order is
// created, paid through test control, found by polling and the camp is then
// held by the account; an order left alone expires and polling stops.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { StudioCore } from '../../../core/studioCore';
import { loadTestCore } from '../../../core/testing/loadTestCore';
import { STORE_PATHS } from '../storeApi';
import { referenceBackendBinary, startReferenceBackend, type ReferenceBackend } from '../../../client/testing/referenceBackend';
import { storeApiOf } from '../testing/storeBackend';
import { CheckoutFlow, type CheckoutPorts } from './checkoutFlow';

const { binary, required } = referenceBackendBinary();
let core: StudioCore;
let backend: ReferenceBackend | null = null;
let hasCommerce = false;

beforeAll(async () => {
  if (!binary) return;
  core = await loadTestCore();
  backend = await startReferenceBackend(binary);
  const probe = await storeApiOf(backend, 'x')(STORE_PATHS.orderHistory);
  // The commerce routes answer UNAUTHORIZED for a bad token; a backend built
  // without them answers NOT_FOUND.
  hasCommerce = !(!probe.ok && probe.errorCode === 'NOT_FOUND');
}, 30_000);
afterAll(() => backend?.stop());

/** The storefront's calls as an account, or without a token. */
const api = (token?: string) => storeApiOf(backend!, token);

const commerce = {
  currency: 'CNY',
  symbol: '¥',
  sprint7dPrice: '¥99',
  sprint7dVipPrice: '¥48',
  mastery14dPrice: '¥199',
  mastery14dVipPrice: '¥98',
  annualPassPrice: '¥368/年',
  annualPassSku: 'pass',
  channels: ['wechat_qr', 'alipay_qr'],
  previewOnlyStorefront: false,
};

async function checkout(email: string) {
  const account = await backend!.registerAccount(email);
  const ports: CheckoutPorts = {
    core,
    api: api(account.token),
    commerce,
    locale: 'zh-Hans',
    webPortalUrl: 'https://www.wexo.cn',
    now: () => Date.now(),
    newId: () => crypto.randomUUID(),
    signedIn: () => true,
    member: () => false,
    finish: vi.fn(async () => ({ ok: true as const })),
    renderQr: async (text) => `data:text/plain,${encodeURIComponent(text)}`,
    openUrl: () => {},
    close: () => {},
    cache: new Map(),
  };
  const flow = new CheckoutFlow(ports, { kind: 'camp', campId: 'concise-expression-7d', durationDays: 7, trackId: 'communication' });
  await vi.waitFor(() => expect(flow.snapshot().phase).toBe('shown'), { timeout: 10_000 });
  return { account, ports, flow };
}

describe.skipIf(!binary && !required)('checkout against the reference backend', () => {
  it('create, pay through test control, polling finds it, and the camp is held', async (ctx) => {
    if (!hasCommerce) ctx.skip();
    const { account, ports, flow } = await checkout('buyer@example.com');
    const order = flow.snapshot().order!;
    expect(order).toMatchObject({ status: 'pending', amountFen: 9900, amountDisplay: '¥99' });
    expect(order.codeUrl).toBeTruthy();

    const paid = await api()(`/test-control/orders/${encodeURIComponent(order.orderNo!)}/pay`, { method: 'POST', body: {} });
    expect(paid.ok).toBe(true);
    await vi.waitFor(() => expect(ports.finish).toHaveBeenCalledTimes(1), { timeout: 8_000, interval: 250 });
    flow.close();

    const entitlements = await api(account.token)<{ entitlements: Array<{ programSlug: string; effective: boolean }> }>(
      '/api/mobile/v1/me/entitlements',
    );
    expect(entitlements.ok && entitlements.data.entitlements).toEqual([
      expect.objectContaining({ programSlug: 'concise-expression-7d', effective: true }),
    ]);
    const history = await api(account.token)(STORE_PATHS.orderHistory);
    const rows = core.call('orderSummariesOf', { answer: history.ok ? history.data : null, locale: 'zh-Hans', timezoneOffset: -480 });
    expect(rows.ok && rows.value).toEqual([expect.objectContaining({ orderNo: order.orderNo, statusLabel: '已支付', amountDisplay: '¥99' })]);
  }, 30_000);

  it('an order left past its expiry is found expired and polling stops', async (ctx) => {
    if (!hasCommerce) ctx.skip();
    const { ports, flow } = await checkout('waiter@example.com');
    // Mainland orders wait 15 minutes; the session's token lives an hour.
    await api()('/test-control/clock', { method: 'POST', body: { advanceMs: 20 * 60 * 1000 } });
    await vi.waitFor(() => expect(flow.snapshot().phase).toBe('expired'), { timeout: 8_000, interval: 250 });
    expect(flow.snapshot().message).toBe('当前支付二维码已过期，请点击下方重新生成。');
    expect(ports.finish).not.toHaveBeenCalled();
    await api()('/test-control/clock', { method: 'POST', body: { offsetMs: 0 } });
    flow.close();
  }, 30_000);
});
