// Switch and checkbox, styled with the tokens.
import type { ReactNode } from 'react';
import { Check } from 'lucide-react';
import { Checkbox as AriaCheckbox, Switch as AriaSwitch, type CheckboxProps, type SwitchProps } from 'react-aria-components';
import { cx } from './classNames';

export function Switch({ children, className, ...rest }: Omit<SwitchProps, 'className' | 'children'> & { className?: string; children: ReactNode }) {
  return (
    <AriaSwitch {...rest} className={cx('ui-switch', className)}>
      <span className="ui-switch__track" aria-hidden>
        <span className="ui-switch__thumb" />
      </span>
      {children}
    </AriaSwitch>
  );
}

export function Checkbox({ children, className, ...rest }: Omit<CheckboxProps, 'className' | 'children'> & { className?: string; children: ReactNode }) {
  return (
    <AriaCheckbox {...rest} className={cx('ui-checkbox', className)}>
      <span className="ui-checkbox__box" aria-hidden>
        <Check size={12} strokeWidth={3} />
      </span>
      <span>{children}</span>
    </AriaCheckbox>
  );
}
