// The people the learner blocked, each with unblock.
import { RefreshCw } from 'lucide-react';
import type { StudioCore } from '../../../core/studioCore';
import { Button, Notice } from '../../../ui';
import { formatWhen, type Part } from './parts';

export function BlockedList({ flow, state, t, core, timezoneOffset }: Part & { core: StudioCore; timezoneOffset: number }) {
  return (
    <div className="community__blocked">
      <header className="community__post-head">
        <strong>{t.blockedTitle}</strong>
        <Button size="sm" variant="quiet" icon={RefreshCw} onPress={() => void flow.refreshBlocked()}>
          {t.blockedRefresh}
        </Button>
      </header>
      {state.blockedLoading ? (
        <p className="community__quiet">{t.blockedLoading}</p>
      ) : state.blockedError ? (
        <Notice tone="error">{state.blockedError}</Notice>
      ) : state.blocked.length === 0 ? (
        <p className="community__quiet">{t.blockedEmpty}</p>
      ) : (
        <ul>
          {state.blocked.map((b) => {
            const when = formatWhen(core, b.createdAt, timezoneOffset);
            return (
              <li key={String(b.userId)} className="community__reply">
                <span className="community__name">{b.displayName?.trim() || t.userFallback(String(b.userId))}</span>
                {when && <time className="community__time">{when}</time>}
                <Button size="sm" variant="quiet" isDisabled={state.busy.includes('unblock')} onPress={() => void flow.unblock(b.userId)}>
                  {t.unblock}
                </Button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
