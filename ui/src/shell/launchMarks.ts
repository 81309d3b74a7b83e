// Points of the launch path on the page's performance timeline ("studio:…"),
// read by the frame benchmark to split launch into its steps.
export type LaunchStep = 'entry' | 'core' | 'open' | 'restoring' | 'welcome';

export function markLaunch(step: LaunchStep): void {
  if (typeof performance !== 'undefined' && typeof performance.mark === 'function') performance.mark(`studio:${step}`);
}
