// Opening links and revealing exported files through the host, with the
// browser's behaviour outside it. Failures never reach the learner as text.
import { invokeHost, isInsideHost } from './bridge';

function openInBrowser(url: string): void {
  window.open(url, '_blank', 'noopener,noreferrer');
}

/** Opens an https link in the default browser; anything else is ignored. */
export async function openExternalLink(url: string): Promise<void> {
  if (!url.startsWith('https://')) return;
  if (!isInsideHost()) {
    openInBrowser(url);
    return;
  }
  const opened = await invokeHost('open_external_url', { url });
  if (!opened.ok) openInBrowser(url);
}

/** Shows an exported file in the file manager; false when that did not happen. */
export async function revealFile(path: string): Promise<boolean> {
  if (path.trim() === '' || !isInsideHost()) return false;
  return (await invokeHost('reveal_in_finder', { path })).ok;
}
