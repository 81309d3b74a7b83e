// The order history of the vault: one row per order with its labels, the
// sign-in hint when signed out, and the invoice and refund guide.
import { ExternalLink, Receipt } from 'lucide-react';
import type { OrderSummary } from '../../core/store';
import { Button, EmptyState, Notice, Spinner } from '../../ui';
import { APPLE_REFUND_URL, storeTexts } from './storeTexts';
import './store.css';

export type OrderHistoryState =
  | { kind: 'signedOut' }
  | { kind: 'loading' }
  | { kind: 'failed'; error: string }
  | { kind: 'ready'; orders: OrderSummary[] };

export interface OrderHistoryProps {
  state: OrderHistoryState;
  locale: string;
  privacyBlur: boolean;
  supportEmail: string;
  membershipUrl?: string;
  onSignIn(): void;
  openUrl(url: string): void;
}

export function OrderHistory({ state, locale, privacyBlur, supportEmail, membershipUrl, onSignIn, openUrl }: OrderHistoryProps) {
  const t = storeTexts(locale);
  return (
    <section className="store-orders" aria-label={t.ordersTitle}>
      <h2 className="store__title">{t.ordersTitle}</h2>
      {state.kind === 'signedOut' && (
        <div className="store-orders__signin">
          <button type="button" className="store__link" onClick={onSignIn}>
            {t.ordersSignIn}
          </button>
          <p className="store__muted">{t.ordersSignInBody}</p>
        </div>
      )}
      {state.kind === 'loading' && (
        <p className="store__muted">
          <Spinner size={14} /> {t.ordersLoading}
        </p>
      )}
      {state.kind === 'failed' && <Notice tone="error">{state.error}</Notice>}
      {state.kind === 'ready' && state.orders.length === 0 && <EmptyState icon={Receipt} title={t.ordersEmpty} />}
      {state.kind === 'ready' && state.orders.length > 0 && (
        <ul
          className={privacyBlur ? 'store-orders__list privacy-blurred' : 'store-orders__list'}
          data-privacy-blurred={privacyBlur ? 'true' : undefined}
        >
          {state.orders.map((order) => (
            <li key={order.id} className="store-orders__row">
              <div className="store-orders__main">
                <strong>{order.title}</strong>
                <span className="store__muted">
                  {order.orderNo}
                  {order.createdAt && ` · ${order.createdAt}`}
                </span>
                <span className="store-orders__tags">
                  <span className="store-orders__tag">{order.channelLabel}</span>
                  {order.entitlementLabel && <span className="store-orders__tag">{order.entitlementLabel}</span>}
                  {order.refundLabel && (
                    <span className="store-orders__tag store-orders__tag--refund">
                      {order.refundLabel}
                      {order.refundAmountDisplay && ` (${order.refundAmountDisplay})`}
                    </span>
                  )}
                </span>
              </div>
              <div className="store-orders__side">
                <span className="store-orders__amount">{order.amountDisplay}</span>
                <span className={`store-orders__status store-orders__status--${order.statusTone}`}>{order.statusLabel}</span>
              </div>
            </li>
          ))}
        </ul>
      )}
      <aside className="store-orders__guide">
        <h3>{t.guideTitle}</h3>
        <p>{t.guideBody(supportEmail)}</p>
        <p>
          {t.guideApple}{' '}
          <button type="button" className="store__link" onClick={() => openUrl(APPLE_REFUND_URL)}>
            reportaproblem.apple.com
          </button>
        </p>
        {membershipUrl && (
          <Button size="sm" variant="quiet" icon={ExternalLink} onPress={() => openUrl(membershipUrl)}>
            {t.guideTerms}
          </Button>
        )}
      </aside>
    </section>
  );
}
