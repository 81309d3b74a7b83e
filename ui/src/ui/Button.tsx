// The one button of the studio: primary (one per view), secondary, quiet and
// danger, each with an optional leading icon.
import type { LucideIcon } from 'lucide-react';
import { Button as AriaButton, composeRenderProps, type ButtonProps as AriaButtonProps } from 'react-aria-components';
import { cx } from './classNames';

export type ButtonVariant = 'primary' | 'secondary' | 'quiet' | 'danger';

export interface ButtonProps extends Omit<AriaButtonProps, 'className'> {
  variant?: ButtonVariant;
  size?: 'md' | 'sm';
  icon?: LucideIcon;
  /** Spins the icon (or shows a spinner) while work runs. */
  busy?: boolean;
  className?: string;
}

export function Button({ variant = 'secondary', size = 'md', icon: Icon, busy, className, children, ...rest }: ButtonProps) {
  return (
    <AriaButton
      {...rest}
      isPending={busy || undefined}
      className={cx('ui-button', `ui-button--${variant}`, size === 'sm' && 'ui-button--sm', className)}
    >
      {composeRenderProps(children, (content) => (
        <>
          {Icon && <Icon aria-hidden className={cx('ui-button__icon', busy && 'ui-spin')} size={size === 'sm' ? 14 : 16} />}
          {content}
        </>
      ))}
    </AriaButton>
  );
}
