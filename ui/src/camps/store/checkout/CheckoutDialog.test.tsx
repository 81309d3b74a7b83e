// The checkout dialog on screen: the code shown decodes to the order's
// `codeUrl`, a broken payment payload shows the error with a retry and no
// code, and the preview card offers nothing to buy.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Commerce } from '../../../core/editionProfile';
import type { StudioCore } from '../../../core/studioCore';
import { loadTestCore } from '../../../core/testing/loadTestCore';
import zhCopy from '../../../../../content/copy/zh-Hans.json';
import { STORE_PATHS } from '../storeApi';
import { ok, scriptedStoreApi } from '../testing/scriptedStoreApi';
import { CheckoutDialog } from './CheckoutDialog';
import type { CheckoutPorts } from './checkoutFlow';
import { renderPaymentQr } from './qrImage';

let core: StudioCore;
beforeAll(async () => {
  core = await loadTestCore();
});
afterEach(cleanup);

const commerce: Commerce = {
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

function mount(answer: unknown, overrides: Partial<CheckoutPorts> = {}) {
  const backend = scriptedStoreApi();
  backend.on(STORE_PATHS.createOrder, ok(answer));
  backend.on(STORE_PATHS.order('WX1'), ok(answer));
  const ports: CheckoutPorts = {
    core,
    api: backend.api,
    commerce,
    locale: 'zh-Hans',
    webPortalUrl: 'https://www.example.cn',
    now: () => Date.UTC(2026, 11, 17),
    newId: () => crypto.randomUUID(),
    signedIn: () => true,
    member: () => false,
    finish: vi.fn(async () => ({ ok: true as const })),
    renderQr: renderPaymentQr,
    openUrl: vi.fn(),
    close: vi.fn(),
    cache: new Map(),
    ...overrides,
  };
  render(
    <CheckoutDialog
      target={{ kind: 'camp', campId: 'concise-expression-7d', durationDays: 7, trackId: 'communication' }}
      campTitle="三句话讲透"
      ports={ports}
      signedIn
      copy={zhCopy}
      productName="语帆"
      termsUrl="https://www.example.cn/terms"
      onClose={() => {}}
      onSignIn={() => {}}
    />,
  );
  return { backend, ports };
}

const zbar = (() => {
  try {
    execFileSync('sh', ['-c', 'command -v zbarimg && command -v convert'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
})();

describe('checkout dialog', () => {
  it.skipIf(!zbar)('the code on screen decodes to the order\'s codeUrl', async () => {
    const codeUrl = 'weixin://wxpay/bizpayurl?pr=Screen42';
    mount({ order: { orderNo: 'WX1', status: 'pending', amountFen: 9900, paymentPayload: { codeUrl } } });
    const image = (await screen.findByAltText('请使用手机微信扫一扫完成支付', {}, { timeout: 5000 })) as HTMLImageElement;
    expect(screen.getByText('¥99', { selector: 'strong' })).toBeTruthy();
    expect(screen.getByText('订单号：WX1 · 支付成功后自动解锁')).toBeTruthy();

    const src = image.getAttribute('src')!;
    const dir = mkdtempSync(join(tmpdir(), 'studio-dialog-qr-'));
    const comma = src.indexOf(',');
    const svg = src.slice(0, comma).includes('svg');
    const file = join(dir, svg ? 'code.svg' : 'code.png');
    writeFileSync(file, svg ? decodeURIComponent(src.slice(comma + 1)) : Buffer.from(src.slice(comma + 1), 'base64'));
    execFileSync('convert', [file, '-bordercolor', 'white', '-border', '24', join(dir, 'read.png')]);
    const decoded = execFileSync('zbarimg', ['--raw', '-q', join(dir, 'read.png')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    expect(decoded.trim()).toBe(codeUrl);
  });

  it('a missing payment payload shows the error and a retry, never a blank code', async () => {
    const { backend } = mount({ order: { orderNo: 'WX1', status: 'pending' } });
    expect(await screen.findByRole('alert')).toHaveProperty('textContent', '支付通道暂未返回二维码或收银台链接，请稍后重试或切换支付方式。');
    expect(screen.queryByRole('img')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: '重新生成支付订单' }));
    await waitFor(() => expect(backend.callsTo(STORE_PATHS.createOrder)).toHaveLength(2));
  });

  it('a preview-only storefront shows the preview card and calls nothing', async () => {
    const { backend } = mount({}, { commerce: { ...commerce, currency: 'USD', previewOnlyStorefront: true }, locale: 'en' });
    expect(await screen.findByText(zhCopy.previewCheckoutTitle)).toBeTruthy();
    expect(screen.getByRole('button', { name: zhCopy.previewCheckoutBtnDisabled })).toHaveProperty('disabled', true);
    expect(backend.calls).toEqual([]);
  });
});
