// The vault's membership section: the core's view of the pass for this
// learner, its action and the activation-code field.
import { openExternalLink } from '../../bridge/shellActions';
import { selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { MembershipPage } from './MembershipPage';
import { requestCheckout } from './checkoutRequest';
import { STORE_PATHS } from './storeApi';

export function MembershipSection() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const locale = useStudioSelector(selectLocale);
  const edition = useStudioSelector(({ state }) => state.edition);
  const validUntil = useStudioSelector(({ state }) => state.session?.membershipValidUntil ?? null);
  const member = useStudioSelector(({ vault }) => vault.value('proPassActive') === true);
  const credits = useStudioSelector(({ vault }) => Number(vault.value('campCreditsRemaining') ?? 0));
  const view = rt.core.call('membershipViewOf', {
    commerce: edition.commerce,
    editionId: edition.editionId,
    locale,
    proPassActive: member,
    campCreditsRemaining: Number.isFinite(credits) ? credits : 0,
    membershipValidUntil: validUntil,
    timezoneOffset: new Date(rt.now()).getTimezoneOffset(),
  });
  if (!view.ok) return null;
  const links = rt.core.call('editionPolicyLinks', { profile: edition });
  return (
    <div className="page">
      <MembershipPage
        view={view.value}
        locale={locale}
        membershipUrl={links.ok ? links.value.membershipUrl : undefined}
        onAction={(kind) => {
          if (kind === 'camps') ops.setActiveTab('camps');
          else if (kind === 'checkout') requestCheckout({ kind: 'membership' });
        }}
        redeem={async (code) => {
          const done = await rt.api(STORE_PATHS.redeemActivationCode, { method: 'POST', auth: 'token', body: { code } });
          if (!done.ok) return { ok: false, error: done.errorMessage };
          // The camps or the pass the code opened come back with the sync.
          await ops.syncCloudNow();
          return { ok: true };
        }}
        openUrl={(url) => void openExternalLink(url)}
      />
    </div>
  );
}
