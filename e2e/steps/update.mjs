// Steps of the desktop update: the check from the navigation rail, the
// dialog, and what the host reported while installing.
import { button, dialog } from '../harness/locate.mjs';

export const updateDialog = dialog(/v1\.2\.1 → v/);
export const PROGRESS_EVENT = 'studio://update-download-progress';

// The studio looks for a release when it starts; the rail's update button
// then names the new version, and opens the dialog.
export async function openOfferedUpdate(studio, version) {
  await studio.screen('a newer release offered', async () => {
    await studio.click(button(`发现新版本 v${version} · 点击更新`));
    await studio.see(updateDialog);
  });
}

// Keeps every progress report the host sends to the page, for
// `progressReports` to read (listening, as the page's own dialog does).
export async function recordProgressReports(studio) {
  await studio.evaluate(`
    window.__journeyProgress = [];
    window.__STUDIO_HOST__.listen(${JSON.stringify(PROGRESS_EVENT)}, (event) => window.__journeyProgress.push(event.payload));
  `);
}

export function progressReports(studio) {
  return studio.evaluate('return window.__journeyProgress');
}
