// Quiet states: a designed empty state, an inline notice and a spinner.
import type { LucideIcon } from 'lucide-react';
import { Loader2 } from 'lucide-react';
import type { ReactNode } from 'react';
import { cx } from './classNames';

export interface EmptyStateProps {
  icon: LucideIcon;
  title: ReactNode;
  body?: ReactNode;
  action?: ReactNode;
  className?: string;
}

export function EmptyState({ icon: Icon, title, body, action, className }: EmptyStateProps) {
  return (
    <div className={cx('ui-empty', className)}>
      <span className="ui-empty__icon" aria-hidden>
        <Icon size={28} strokeWidth={1.5} />
      </span>
      <h2 className="ui-empty__title">{title}</h2>
      {body && <p className="ui-empty__body">{body}</p>}
      {action && <div className="ui-empty__action">{action}</div>}
    </div>
  );
}

export interface NoticeProps {
  tone?: 'info' | 'ok' | 'error';
  children: ReactNode;
  className?: string;
}

/** A one-line message; errors are announced as alerts, the rest politely. */
export function Notice({ tone = 'info', children, className }: NoticeProps) {
  return (
    <p role={tone === 'error' ? 'alert' : 'status'} className={cx('ui-notice', `ui-notice--${tone}`, className)}>
      {children}
    </p>
  );
}

export function Spinner({ label, size = 18 }: { label?: string; size?: number }) {
  return (
    <span className="ui-spinner" role={label ? 'status' : undefined} aria-label={label}>
      <Loader2 aria-hidden size={size} className="ui-spin" />
    </span>
  );
}
