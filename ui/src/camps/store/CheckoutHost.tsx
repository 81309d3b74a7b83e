// Mounts the checkout dialog for the purchase the app root names, with the
// ports of the real studio: the signed-in request helper, the core, the
// camp's unlock and the sync, the system browser. Orders made here are kept
// while the host stays mounted and the account stays the same.
import { useMemo, useRef } from 'react';
import { openExternalLink } from '../../bridge/shellActions';
import { accessTokenOf, isGuestSession } from '../../client/session';
import { selectCopy, selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { CheckoutDialog } from './checkout/CheckoutDialog';
import type { CheckoutPorts, OrderCache } from './checkout/checkoutFlow';
import { renderPaymentQr } from './checkout/qrImage';
import type { StoreApi } from './storeApi';

export function CheckoutHost() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const checkout = useStudioSelector(({ state }) => state.features.store.checkout);
  const token = useStudioSelector(({ state }) => accessTokenOf(state.session));
  const guest = useStudioSelector(({ state }) => isGuestSession(state.session));
  const copy = useStudioSelector(selectCopy);
  const locale = useStudioSelector(selectLocale);
  const edition = useStudioSelector(({ state }) => state.edition);
  const signedIn = token !== undefined && !guest;

  const caches = useRef(new Map<string, OrderCache>());
  const cache = useMemo(() => {
    const key = token ? 'account' : 'none';
    // A new sign-in never sees the previous account's orders.
    if (!caches.current.has(key) || key === 'none') caches.current.clear();
    if (!caches.current.has(key)) caches.current.set(key, new Map());
    return caches.current.get(key)!;
  }, [token]);

  const ports: CheckoutPorts = {
    core: rt.core,
    api: ((path, options) => rt.api(path, { ...options, auth: 'token' })) as StoreApi,
    commerce: edition.commerce,
    locale,
    webPortalUrl: edition.webPortalUrl,
    now: rt.now,
    newId: rt.newId,
    signedIn: () => {
      const session = rt.state().session;
      return accessTokenOf(session) !== undefined && !isGuestSession(session);
    },
    member: () => rt.vault.value('proPassActive') === true,
    async finish(target) {
      if (target.kind === 'pass') {
        const activated = await ops.activateAnnualPass();
        if (!activated.ok) return activated;
        await ops.syncCloudNow();
        return { ok: true };
      }
      const unlocked = await ops.unlockCampDirect(target.campId, false);
      return unlocked.ok ? { ok: true } : { ok: false, error: unlocked.error };
    },
    renderQr: renderPaymentQr,
    openUrl: (url) => void openExternalLink(url),
    close: () => ops.closeCheckout(),
    cache,
  };

  const links = rt.core.call('editionPolicyLinks', { profile: edition });
  return (
    <CheckoutDialog
      target={checkout?.target ?? null}
      campTitle={checkout?.campTitle}
      ports={ports}
      signedIn={signedIn}
      copy={copy}
      productName={edition.productName}
      termsUrl={links.ok ? links.value.termsUrl : edition.webPortalUrl}
      membershipUrl={links.ok ? links.value.membershipUrl : undefined}
      onClose={() => ops.closeCheckout()}
      onSignIn={() => ops.openProfileSection('account')}
    />
  );
}
