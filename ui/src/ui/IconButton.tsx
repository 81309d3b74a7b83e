// A square button with an icon only; its label is its accessible name and
// its tooltip (with the shortcut, when it has one).
import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { Button as AriaButton, Tooltip, TooltipTrigger, type ButtonProps } from 'react-aria-components';
import { cx } from './classNames';

export interface IconButtonProps extends Omit<ButtonProps, 'className' | 'children'> {
  icon: LucideIcon;
  label: string;
  /** Shown after the label in the tooltip, e.g. "Ctrl+K". */
  shortcut?: string;
  /** Toggle buttons report their state to assistive technology. */
  pressed?: boolean;
  className?: string;
  children?: ReactNode;
}

export function IconButton({ icon: Icon, label, shortcut, pressed, className, children, ...rest }: IconButtonProps) {
  return (
    <TooltipTrigger delay={500} closeDelay={0}>
      <AriaButton
        {...rest}
        aria-label={label}
        aria-pressed={pressed}
        className={cx('ui-icon-button', pressed && 'ui-icon-button--pressed', className)}
      >
        <Icon aria-hidden size={18} />
        {children}
      </AriaButton>
      <Tooltip className="ui-tooltip" offset={6}>
        {shortcut ? `${label} (${shortcut})` : label}
      </Tooltip>
    </TooltipTrigger>
  );
}
