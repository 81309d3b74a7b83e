// The payment code the dialog shows decodes to the order's `codeUrl`: the
// image is rasterised as it is drawn (ImageMagick) and read back by a real QR
// decoder (zbarimg), so an encoder option that breaks scanning fails here.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { renderPaymentQr } from './qrImage';

const has = (tool: string) => {
  try {
    execFileSync('sh', ['-c', `command -v ${tool}`], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
};
// `./studio test` installs both; a bare `npx vitest` on a machine without them skips.
const tools = has('zbarimg') && has('convert');
const dir = mkdtempSync(join(tmpdir(), 'studio-qr-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

function decode(dataUrl: string, name: string): string {
  const comma = dataUrl.indexOf(',');
  const header = dataUrl.slice(0, comma);
  const payload = dataUrl.slice(comma + 1);
  const source = join(dir, header.includes('svg') ? `${name}.svg` : `${name}.png`);
  writeFileSync(source, header.endsWith(';base64') ? Buffer.from(payload, 'base64') : decodeURIComponent(payload));
  const png = join(dir, `${name}-read.png`);
  // Scanners want a quiet zone wider than the one-module margin of the dialog.
  execFileSync('convert', [source, '-bordercolor', 'white', '-border', '24', png]);
  return execFileSync('zbarimg', ['--raw', '-q', png], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
}

describe.skipIf(!tools)('payment QR image', () => {
  it.each([
    ['a WeChat Pay code', 'weixin://wxpay/bizpayurl?pr=Yk3mQ9a'],
    ['an Alipay code', 'https://qr.alipay.com/bax08431c8vhytqzhvfb00ab'],
    ['a long code with every kind of character', `https://pay.example.cn/qr?order=WX${'9'.repeat(40)}&sign=a%2Fb+c=d&t=支付`],
  ])('%s decodes to the text it was made from', async (_, codeUrl) => {
    const image = await renderPaymentQr(codeUrl);
    expect(image).toMatch(/^data:image\/(png;base64|svg\+xml;charset=utf-8),/);
    expect(decode(image!, String(codeUrl.length))).toBe(codeUrl);
  });

  it('an empty text draws nothing', async () => {
    expect(await renderPaymentQr('')).toBeNull();
  });
});
