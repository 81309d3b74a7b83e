// Steps in the "训练营" workspace: the shelf, a camp's enrollment page, the
// checkout dialog, the cohort picker; and the backend's side of a camp (its
// cohorts, payments and activation codes) through test control.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { button, byRole, css, dialog, heading, text } from '../harness/locate.mjs';

const run = promisify(execFile);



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

// The text of what a QR code in `pngFile` holds (zbarimg reads it as a phone would).
export async function decodeQr(pngFile) {
  const { stdout } = await run('zbarimg', ['--quiet', '--raw', pngFile]);
  return stdout.trim();
}

export const checkoutDialog = (title) => dialog(title);
export const paymentQr = css('.checkout__qr img');
export const cohortPicker = heading('你已拥有本营学习权益 · 请选择开营期次');
export const joinCohort = button('加入此期并开始学习');
export { byRole, text };
