// Steps in the "训练营" workspace: the shelf, a camp's page, the cohort
// picker; activation codes made through the backend's test control; and
// reading a QR code off a screenshot.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { button, css, heading } from '../harness/locate.mjs';

const run = promisify(execFile);

export const paymentQr = css('.checkout__qr img');
export const cohortPicker = heading('你已拥有本营学习权益 · 请选择开营期次');
// Every open cohort has one; the first is the one that started earliest.
export const joinCohort = button('加入此期并开始学习');

// A new activation code: kind "camp" (with the camp's slug) or "membership".
export async function activationCode(backend, kind, programSlug) {
  const { codes } = await backend.ok('POST', '/test-control/activation-codes', {
    body: { kind, ...(programSlug ? { programSlug } : {}), count: 1 },
  });
  return codes[0];
}

export async function openCampsShelf(studio) {
  await studio.screen('camps shelf', async () => {
    await studio.click(button('训练营'));
    await studio.see(css('.store-shelf__grid'));
  });
}

// Opens a camp from the shelf's grid by its title: its enrollment page.
export async function openCampPage(studio, title) {
  await studio.screen(`camp page ${title}`, async () => {
    await studio.click(button(title));
    await studio.see(heading(title));
  });
}

// What the QR code in `pngFile` holds, read as a phone would.
export async function decodeQr(pngFile) {
  const { stdout } = await run('zbarimg', ['--quiet', '--raw', pngFile]);
  return stdout.trim();
}

// Scrolls what `locator` names to the middle of its scroll area, so the
// screen's screenshot shows it.
export async function bringIntoView(studio, locator) {
  const element = await studio.find(locator);
  await studio.evaluate("arguments[0].scrollIntoView({ block: 'center' })", element);
}
