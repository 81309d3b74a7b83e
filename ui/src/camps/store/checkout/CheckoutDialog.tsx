// The checkout dialog of a camp or the annual pass: the QR flow (WeChat Pay,
// Alipay) in the mainland edition, the PayPal flow elsewhere, and the preview
// card where the storefront is not open. The flow lives in checkoutFlow.ts.
import { CheckCircle2, ExternalLink, QrCode, RefreshCw, ShieldCheck } from 'lucide-react';
import type { CopyTable } from '../../../core/copy';
import type { CheckoutTarget } from '../../../core/store';
import { Button, Dialog, Notice, Spinner } from '../../../ui';
import type { CheckoutPorts, CheckoutState } from './checkoutFlow';
import type { CheckoutFlow } from './checkoutFlow';
import { checkoutTexts, type CheckoutTexts } from './checkoutTexts';
import { useCheckoutFlow } from './useCheckoutFlow';
import './checkout.css';

export interface CheckoutDialogProps {
  /** The purchase; null keeps the dialog closed. */
  target: CheckoutTarget | null;
  /** The camp's title (camps only). */
  campTitle?: string;
  ports: CheckoutPorts;
  signedIn: boolean;
  copy: CopyTable;
  productName: string;
  termsUrl: string;
  membershipUrl?: string;
  onClose(): void;
  onSignIn(): void;
}

export function CheckoutDialog(props: CheckoutDialogProps) {
  const { target, ports, signedIn, copy, onClose } = props;
  const { flow, state } = useCheckoutFlow(target, ports, signedIn);
  const texts = checkoutTexts(ports.locale);
  const title = target?.kind === 'pass' ? copy.passBannerTitle : props.campTitle || copy.checkoutTitle;
  const busy = state.phase === 'finishing';

  return (
    <Dialog
      isOpen={target !== null}
      onOpenChange={(open) => !open && onClose()}
      title={title}
      eyebrow={state.offer?.priceText}
      closeLabel={texts.close}
      locked={busy}
      className="checkout"
    >
      <div className="checkout__body" data-phase={state.phase}>
        {flow && <CheckoutBody {...props} flow={flow} state={state} texts={texts} />}
      </div>
    </Dialog>
  );
}

interface BodyProps extends CheckoutDialogProps {
  flow: CheckoutFlow;
  state: CheckoutState;
  texts: CheckoutTexts;
}

function CheckoutBody(props: BodyProps) {
  const { state, copy, texts } = props;
  if (state.phase === 'preview') {
    return (
      <div className="checkout__preview">
        <p className="checkout__badge">
          Preview Only{copy.previewOnlyBadge !== 'Preview Only' ? ` · ${copy.previewOnlyBadge}` : ''}
        </p>
        <h3 className="checkout__heading">{copy.previewCheckoutTitle}</h3>
        <p className="checkout__lead">{copy.previewCheckoutBody}</p>
        <Button variant="primary" isDisabled>
          {copy.previewCheckoutBtnDisabled}
        </Button>
      </div>
    );
  }
  if (state.phase === 'signedOut') {
    const paypal = state.offer?.flow === 'paypal';
    return (
      <div className="checkout__signin">
        <h3 className="checkout__heading">{paypal ? texts.paypalSignInTitle(props.productName) : texts.signInTitle}</h3>
        <p className="checkout__lead">{paypal ? texts.paypalSignInBody : texts.signInBody}</p>
        <Button
          variant="primary"
          onPress={() => {
            props.onClose();
            props.onSignIn();
          }}
        >
          {texts.signInButton}
        </Button>
      </div>
    );
  }
  if (state.phase === 'paid' || state.phase === 'finishing') {
    return (
      <div className="checkout__paid" role="status">
        {state.phase === 'paid' ? <CheckCircle2 aria-hidden size={40} className="checkout__ok" /> : <Spinner size={32} />}
        <h3 className="checkout__heading">{texts.paidTitle}</h3>
        <p className="checkout__lead">{state.notice ?? texts.syncingDefault}</p>
      </div>
    );
  }
  return state.offer?.flow === 'paypal' ? <PaypalBody {...props} /> : <QrBody {...props} />;
}

function channelName(channel: string, texts: CheckoutTexts) {
  return channel === 'alipay_qr' ? texts.alipay : texts.wechat;
}

function ChannelPicker({ state, flow, texts }: BodyProps) {
  const channels = state.offer?.channels ?? [];
  if (channels.length < 2) return null;
  return (
    <div className="checkout__channels" role="radiogroup" aria-label={texts.agreePrefix}>
      {channels.map((channel) => (
        <button
          key={channel}
          type="button"
          role="radio"
          aria-checked={state.offer?.channel === channel}
          className="checkout__channel"
          disabled={state.phase === 'creating'}
          onClick={() => flow.setChannel(channel)}
        >
          {channelName(channel, texts)}
        </button>
      ))}
    </div>
  );
}

function QrBody(props: BodyProps) {
  const { state, flow, texts, ports } = props;
  const channel = state.offer?.channel ?? 'wechat_qr';
  const app = channel === 'alipay_qr' ? '支付宝' : '微信';
  const amount = state.order?.amountDisplay ?? state.offer?.priceText ?? '';
  return (
    <>
      <ChannelPicker {...props} />
      <div className="checkout__stage">
        {state.phase === 'creating' && (
          <div className="checkout__waiting">
            <Spinner size={28} />
            <p>{texts.creating(channelName(channel, texts))}</p>
          </div>
        )}
        {(state.phase === 'error' || state.phase === 'expired') && (
          <div className="checkout__error">
            <Notice tone="error">{state.message}</Notice>
            <Button variant="primary" icon={RefreshCw} onPress={() => flow.regenerate()}>
              {texts.regenerate}
            </Button>
          </div>
        )}
        {state.phase === 'shown' && state.display === 'qr' && state.qrImage && (
          <figure className="checkout__qr">
            <img src={state.qrImage} width={204} height={204} alt={texts.scanWith(app)} data-code-url={state.order?.codeUrl ?? ''} />
            <figcaption>
              <strong className="checkout__amount">{amount}</strong>
              <span>{texts.scanWith(app)}</span>
              <span className="checkout__order-no">{texts.orderLine(state.order?.orderNo ?? '')}</span>
            </figcaption>
          </figure>
        )}
        {state.phase === 'shown' && state.display === 'cashier' && (
          <div className="checkout__cashier">
            <QrCode aria-hidden size={32} />
            <h3 className="checkout__heading">{texts.cashierTitle(amount)}</h3>
            <p className="checkout__order-no">{texts.cashierLine(state.order?.orderNo ?? '')}</p>
            <Button variant="primary" icon={ExternalLink} onPress={() => state.order?.payUrl && ports.openUrl(state.order.payUrl)}>
              {texts.openCashier}
            </Button>
          </div>
        )}
      </div>
      {state.phase === 'shown' && (
        <div className="checkout__verify">
          <Button variant="secondary" icon={ShieldCheck} busy={state.checking} onPress={() => void flow.checkNow()}>
            {state.checking ? texts.checking : texts.checkPaid}
          </Button>
          {state.notice && <p className="checkout__notice" role="status">{state.notice}</p>}
        </div>
      )}
      <Agreement {...props} />
    </>
  );
}

function PaypalBody(props: BodyProps) {
  const { state, flow, texts, copy, ports } = props;
  const amount = state.order?.amountDisplay ?? state.offer?.priceText ?? '';
  const mainLabel = `${props.target?.kind === 'pass' ? copy.activatePassBtn : copy.checkoutConfirmPaidBtn} · ${amount}`;
  return (
    <>
      <div className="checkout__channels" aria-hidden>
        <span className="checkout__channel" aria-checked>{texts.paypalChannel}</span>
      </div>
      <p className="checkout__lead">{copy.checkoutQrHint}</p>
      {(state.phase === 'error' || state.phase === 'expired') && (
        <div className="checkout__error">
          <Notice tone="error">{state.message}</Notice>
          <Button variant="quiet" icon={ExternalLink} onPress={() => ports.openUrl(ports.webPortalUrl)}>
            {texts.openPortal(ports.webPortalUrl)}
          </Button>
        </div>
      )}
      {state.phase === 'shown' && state.order ? (
        <div className="checkout__paypal">
          <h3 className="checkout__heading">{texts.paypalOrderCreated(state.order.orderNo ?? '')}</h3>
          <p className="checkout__lead">{state.order.approveUrl ? texts.paypalApproveHint : texts.paypalNonLive}</p>
          <div className="checkout__actions">
            <Button variant="secondary" icon={ExternalLink} isDisabled={!state.order.approveUrl} onPress={() => flow.reopenPaypal()}>
              {texts.paypalReopen}
            </Button>
            <Button variant="primary" icon={ShieldCheck} busy={state.checking} onPress={() => void flow.verifyPaypal()}>
              {texts.paypalVerify}
            </Button>
          </div>
          {state.notice && <p className="checkout__notice" role="status">{state.notice}</p>}
        </div>
      ) : (
        <Button variant="primary" busy={state.phase === 'creating'} isDisabled={state.phase === 'creating'} onPress={() => void flow.startPaypal()}>
          {state.phase === 'creating' ? texts.paypalCreating : mainLabel}
        </Button>
      )}
      <Agreement {...props} />
    </>
  );
}

function Agreement({ texts, ports, termsUrl, membershipUrl }: BodyProps) {
  return (
    <p className="checkout__agreement">
      {texts.agreePrefix}
      <button type="button" className="checkout__link" onClick={() => ports.openUrl(termsUrl)}>
        {texts.terms}
      </button>
      {membershipUrl && (
        <>
          {texts.and}
          <button type="button" className="checkout__link" onClick={() => ports.openUrl(membershipUrl)}>
            {texts.membershipTerms}
          </button>
        </>
      )}
    </p>
  );
}
