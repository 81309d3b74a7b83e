// Welcome letters the learner dismissed, per cohort, kept in the web view's
// local storage so that they stay hidden after a restart.
const KEY = 'wexo_dismissed_welcome_cohorts';

function read(): Record<string, boolean> {
  try {
    const parsed: unknown = JSON.parse(globalThis.localStorage?.getItem(KEY) ?? '{}');
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as Record<string, boolean>) : {};
  } catch {
    return {};
  }
}

export const dismissedWelcome = (cohortId: string): boolean => read()[cohortId] === true;

export function dismissWelcome(cohortId: string): void {
  try {
    globalThis.localStorage?.setItem(KEY, JSON.stringify({ ...read(), [cohortId]: true }));
  } catch {
    // Storage refused: the letter is hidden for this session only.
  }
}
