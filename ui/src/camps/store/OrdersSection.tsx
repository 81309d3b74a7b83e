// The order history as the vault shows it: fetched each time it is shown
// while signed in, each raw order turned into a row by the core.
import { useEffect, useState } from 'react';
import { openExternalLink } from '../../bridge/shellActions';
import { accessTokenOf, isGuestSession } from '../../client/session';
import { selectLocale, selectPrivacyBlur } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { OrderHistory, type OrderHistoryState } from './OrderHistory';
import { STORE_PATHS } from './storeApi';

export function OrdersSection() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const locale = useStudioSelector(selectLocale);
  const blur = useStudioSelector(selectPrivacyBlur);
  const edition = useStudioSelector(({ state }) => state.edition);
  const token = useStudioSelector(({ state }) => (isGuestSession(state.session) ? undefined : accessTokenOf(state.session)));
  const [state, setState] = useState<OrderHistoryState>({ kind: token ? 'loading' : 'signedOut' });

  useEffect(() => {
    if (!token) {
      setState({ kind: 'signedOut' });
      return;
    }
    let live = true;
    setState({ kind: 'loading' });
    void rt.api(STORE_PATHS.orderHistory, { auth: 'token' }).then((answer) => {
      if (!live) return;
      if (!answer.ok) return setState({ kind: 'failed', error: answer.errorMessage });
      const rows = rt.core.call('orderSummariesOf', {
        answer: answer.data,
        locale,
        timezoneOffset: new Date(rt.now()).getTimezoneOffset(),
      });
      setState(rows.ok ? { kind: 'ready', orders: rows.value } : { kind: 'failed', error: rows.error });
    });
    return () => {
      live = false;
    };
  }, [rt, token, locale]);

  const links = rt.core.call('editionPolicyLinks', { profile: edition });
  return (
    <OrderHistory
      state={state}
      locale={locale}
      privacyBlur={blur}
      supportEmail={edition.legalFooter?.supportEmail ?? `support@${new URL(edition.webPortalUrl).hostname.replace(/^www\./, '')}`}
      membershipUrl={links.ok ? links.value.membershipUrl : undefined}
      onSignIn={() => ops.openProfileSection('account')}
      openUrl={(url) => void openExternalLink(url)}
    />
  );
}
