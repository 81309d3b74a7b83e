// Selectors shared by the frame and the screens. Values derived from the
// vault document are cached per version (see vaultReader.ts); the copy table
// is cached per locale.
import { activeLocale, copyTable, type CopyTable } from '../../core/copy';
import type { Locale } from '../../core/editionProfile';
import type { StudioCore } from '../../core/studioCore';
import { accessTokenOf, vaultAccountKey } from '../../client/session';
import type { StudioView } from './StudioProvider';

export const selectLocale = ({ state, vault }: StudioView): Locale =>
  vault.select('locale', (core) =>
    activeLocale(core, state.edition.localePolicy, String(vault.value('preferredLanguage') ?? '')),
  );

const copyCache = new WeakMap<StudioCore, Map<string, CopyTable>>();

export function copyFor(core: StudioCore, locale: string, editionId: string): CopyTable {
  let perCore = copyCache.get(core);
  if (!perCore) copyCache.set(core, (perCore = new Map()));
  const key = `${editionId}:${locale}`;
  let copy = perCore.get(key);
  if (!copy) perCore.set(key, (copy = copyTable(core, locale, editionId)));
  return copy;
}

export const selectCopy = (view: StudioView): CopyTable => copyFor(view.core, selectLocale(view), view.state.edition.editionId);

/** True when texts a screen carries itself are shown in Chinese. */
export const selectChinese = (view: StudioView): boolean => selectLocale(view) === 'zh-Hans';

export const selectPrivacyBlur = ({ vault }: StudioView): boolean => vault.value('privacyBlurEnabled') === true;

export const selectActiveTrackId = ({ vault }: StudioView): string => String(vault.value('activeTrackId') ?? '');

const accentCache = new Map<string, string>();
export function accentOf(core: StudioCore, trackId: string): string {
  let accent = accentCache.get(trackId);
  if (!accent) {
    const badge = core.call<{ accentHex: string }>('trackBadge', { trackId });
    accent = badge.ok ? badge.value.accentHex : '#C26A3D';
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

/** The selector view of a runtime, for operations that reuse the selectors. */
export const viewOf = (rt: { store: { getState(): StudioView['state'] }; vault: StudioView['vault']; core: StudioCore }): StudioView => ({
  state: rt.store.getState(),
  vault: rt.vault,
  core: rt.core,
});
