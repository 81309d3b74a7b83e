// Markdown handcard export. Inside the host the file goes to Downloads and
// the host answers with its full path; in a plain browser the text is
// offered as a download and only a nominal path can be shown.
import { ok, type Result } from '../result';
import { invokeHost, isInsideHost } from './bridge';

/**
 * Writes the handcard and answers its path. A host failure is its text,
 * unchanged.
 */
export async function exportHandcardMarkdown(stem: string, content: string): Promise<Result<string>> {
  if (isInsideHost()) {
    return invokeHost('export_handcard_markdown', { filename: stem, content });
  }
  downloadInBrowser(stem.endsWith('.md') ? stem : `${stem}.md`, content);
  return ok(`~/Downloads/${stem}`);
}

function downloadInBrowser(fileName: string, content: string): void {
  const blob = new Blob([content], { type: 'text/markdown;charset=utf-8' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    // Revoke after the click has been handled; the download keeps its own copy.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}
