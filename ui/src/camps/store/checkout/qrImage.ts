// The payment code as an image: a 204-pixel PNG data URL, else an SVG data
// URL (where no canvas is available), else none.
import QRCode from 'qrcode';

const options = { width: 204, margin: 1, color: { dark: '#17181A', light: '#FFFFFF' } } as const;

export async function renderPaymentQr(text: string): Promise<string | null> {
  if (!text) return null;
  try {
    return await QRCode.toDataURL(text, { ...options, type: 'image/png' });
  } catch {
    // No canvas (or it refused): the SVG form needs none.
  }
  try {
    const svg = await QRCode.toString(text, { ...options, type: 'svg' });
    return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
  } catch {
    return null;
  }
}
