// Selectors shared by the frame and the screens. Values derived from the
// vault document are cached per version (see vaultReader.ts); the copy table
// is cached per locale.
import { activeLocale, copyTable, shortcutLabel, type CopyTable } from '../../core/copy';
import type { Locale } from '../../core/editionProfile';
import type { StudioCore } from '../../core/studioCore';
import { accessTokenOf, vaultAccountKey } from '../../client/session';
import type { StudioView } from './StudioProvider';
import { valueOr } from '../../result';

export const selectLocale = ({ state, vault }: StudioView): Locale =>
  vault.select('locale', (core) =>
    valueOr(activeLocale(core, state.edition.localePolicy, String(vault.value('preferredLanguage') ?? '')), 'en'),
  );

const copyCache = new WeakMap<StudioCore, Map<string, CopyTable>>();

export function copyFor(core: StudioCore, locale: string, editionId: string): CopyTable {
  let perCore = copyCache.get(core);
  if (!perCore) copyCache.set(core, (perCore = new Map()));
  const key = `${editionId}:${locale}`;
  let copy = perCore.get(key);
  if (!copy) {
    const table = copyTable(core, locale, editionId);
    // The copy table is compiled into the core: without it nothing can be shown.
    if (!table.ok) throw new Error(table.error);
    perCore.set(key, (copy = table.value));
  }
  return copy;
}

export const selectCopy = (view: StudioView): CopyTable => copyFor(view.core, selectLocale(view), view.state.edition.editionId);

/** True when texts a screen carries itself are shown in Chinese. */
export const selectChinese = (view: StudioView): boolean => selectLocale(view) === 'zh-Hans';

export const selectPrivacyBlur = ({ vault }: StudioView): boolean => vault.value('privacyBlurEnabled') === true;

export const selectActiveTrackId = ({ vault }: StudioView): string => String(vault.value('activeTrackId') ?? '');

const DEFAULT_ACCENT = '#C26A3D';
const accentCache = new Map<string, string>();
export function accentOf(core: StudioCore, trackId: string): string {
  let accent = accentCache.get(trackId);
  if (accent === undefined) {
    const badge = core.call('trackBadge', { trackId });
    accent = badge.ok ? badge.value.accentHex : DEFAULT_ACCENT;
    accentCache.set(trackId, accent);
  }
  return accent;
}

export const selectAccent = (view: StudioView): string => accentOf(view.core, selectActiveTrackId(view));

export const selectSignedIn = ({ state }: StudioView): boolean => state.session !== null;
export const selectHasToken = ({ state }: StudioView): boolean => accessTokenOf(state.session) !== undefined;
export const selectAccountKey = ({ state }: StudioView): string => vaultAccountKey(state.session);

export const selectMultiTrack = ({ state }: StudioView): boolean => state.edition.trackMode.kind === 'multi';
export const selectMultiLocale = ({ state }: StudioView): boolean => state.edition.localePolicy.kind === 'multi';

/** A shortcut's label ("⌘K", "Ctrl+Shift+H") for the platform. */
export function shortcutText(core: StudioCore, key: string, isMac: boolean, shift = false): string {
  const fallback = `${isMac ? (shift ? '⌘⇧' : '⌘') : shift ? 'Ctrl+Shift+' : 'Ctrl+'}${key.toUpperCase()}`;
  return valueOr(shortcutLabel(core, key, isMac, shift), fallback);
}

/** The selector view of a runtime, for operations that reuse the selectors. */
export const viewOf = (rt: { store: { getState(): StudioView['state'] }; vault: StudioView['vault']; core: StudioCore }): StudioView => ({
  state: rt.store.getState(),
  vault: rt.vault,
  core: rt.core,
});
