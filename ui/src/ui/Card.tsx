// The one card: a white raised surface for a self-contained piece of a view.
import type { HTMLAttributes, ReactNode } from 'react';
import { cx } from './classNames';

export interface CardProps extends Omit<HTMLAttributes<HTMLElement>, 'title'> {
  title?: ReactNode;
  /** Controls shown at the right of the title. */
  actions?: ReactNode;
  as?: 'section' | 'article' | 'div';
  children?: ReactNode;
}

export function Card({ title, actions, as: Tag = 'section', className, children, ...rest }: CardProps) {
  return (
    <Tag {...rest} className={cx('ui-card', className)}>
      {(title || actions) && (
        <header className="ui-card__header">
          {title && <h2 className="ui-card__title">{title}</h2>}
          {actions && <div className="ui-card__actions">{actions}</div>}
        </header>
      )}
      {children}
    </Tag>
  );
}
