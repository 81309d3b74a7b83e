// Effects of the mounted frame: the document's title and language, the
// keyboard shortcuts and the host's menu events.
import { useEffect } from 'react';
import { listenHost } from '../../bridge/bridge';
import { shortcutCommand, windowTitle, type TitlePhase } from '../../core/frameRules';
import type { CommandRegistry } from '../commands/commandRegistry';
import { isWorkspace } from '../store/rootState';
import { selectLocale } from '../store/selectors';
import { valueOr } from '../../result';
import { useStudioRuntime, useStudioSelector } from '../store/StudioProvider';

export const NAVIGATE_EVENT = 'studio://navigate';
export const OPEN_PREFERENCES_EVENT = 'studio://open-preferences';

/** `document.title` and the root's `lang` follow the phase, workspace and locale. */
export function useDocumentFacts(phase: TitlePhase, onLocaleChange?: (locale: string) => void) {
  const rt = useStudioRuntime();
  const locale = useStudioSelector(selectLocale);
  const tab = useStudioSelector(({ state }) => state.activeTab);
  const productName = useStudioSelector(({ state }) => state.edition.productName);
  const editionId = useStudioSelector(({ state }) => state.edition.editionId);
  useEffect(() => {
    document.documentElement.lang = locale;
    onLocaleChange?.(locale);
  }, [locale, onLocaleChange]);
  useEffect(() => {
    document.title = valueOr(windowTitle(rt.core, { phase, tab, locale, productName, editionId }), productName);
  }, [rt.core, phase, tab, locale, productName, editionId]);
}

/** ⌘/Ctrl shortcuts run registry commands while `active`. */
export function useShortcuts(registry: CommandRegistry, active: boolean) {
  const rt = useStudioRuntime();
  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || !(event.metaKey || event.ctrlKey)) return;
      const answer = shortcutCommand(rt.core, {
        key: event.key,
        code: event.code,
        meta: event.metaKey,
        ctrl: event.ctrlKey,
        shift: event.shiftKey,
        alt: event.altKey,
      });
      const id = answer.ok ? answer.value : null;
      // "submit" belongs to the editors, which handle ⌘Enter themselves.
      if (id && id !== 'submit' && registry.run(id)) event.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [rt.core, registry, active]);
}

/** The application menu's and the status item's navigation while `active`. */
export function useHostNavigation(registry: CommandRegistry, active: boolean) {
  useEffect(() => {
    if (!active) return;
    const stopNavigate = listenHost<unknown>(NAVIGATE_EVENT, ({ payload }) => {
      if (isWorkspace(payload)) registry.run(`ws-${payload}`);
    });
    const stopPreferences = listenHost(OPEN_PREFERENCES_EVENT, () => registry.run('action-preferences'));
    return () => {
      stopNavigate();
      stopPreferences();
    };
  }, [registry, active]);
}
