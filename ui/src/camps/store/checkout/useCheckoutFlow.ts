// One checkout flow per open dialog: made when the target, channel or sign-in
// changes, closed when the dialog closes or the screen goes away.
import { useEffect, useState, useSyncExternalStore } from 'react';
import type { CheckoutTarget } from '../../../core/store';
import { CheckoutFlow, type CheckoutPorts, type CheckoutState } from './checkoutFlow';

const closedState: CheckoutState = {
  phase: 'signedOut',
  offer: null,
  order: null,
  display: null,
  qrImage: null,
  message: null,
  notice: null,
  checking: false,
};

const noFlow = { snapshot: () => closedState, subscribe: () => () => {} };

export function useCheckoutFlow(target: CheckoutTarget | null, ports: CheckoutPorts, signedIn: boolean) {
  const [flow, setFlow] = useState<CheckoutFlow | null>(null);
  const targetKey = target ? (target.kind === 'pass' ? 'pass' : `camp:${target.campId}`) : null;

  useEffect(() => {
    if (!target) return;
    const next = new CheckoutFlow(ports, target);
    setFlow(next);
    return () => {
      next.close();
      setFlow((current) => (current === next ? null : current));
    };
    // The ports object changes with every render of the host; a new flow is
    // wanted only for another purchase or another sign-in state.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [targetKey, signedIn]);

  const source = flow ?? noFlow;
  const state = useSyncExternalStore(source.subscribe, source.snapshot, source.snapshot);
  return { flow, state };
}
