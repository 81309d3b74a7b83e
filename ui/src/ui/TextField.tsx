// The one text field: a label, the input, an optional description and the
// check's message, wired together for assistive technology.
import { useState, type ReactNode } from 'react';
import { Eye, EyeOff } from 'lucide-react';
import {
  FieldError,
  Input,
  Label,
  Text,
  TextArea,
  TextField as AriaTextField,
  ToggleButton,
  type TextFieldProps as AriaTextFieldProps,
} from 'react-aria-components';
import { cx } from './classNames';

export interface TextFieldProps extends Omit<AriaTextFieldProps, 'className' | 'children'> {
  label: string;
  description?: ReactNode;
  /** The check's message; marks the field invalid while present. */
  errorMessage?: string;
  placeholder?: string;
  multiline?: boolean;
  rows?: number;
  /** Extra control inside the field, after the input (e.g. a reveal toggle). */
  trailing?: ReactNode;
  /** Blurs the value while the privacy blur is on. */
  privacyBlurred?: boolean;
  className?: string;
}

export function TextField({
  label,
  description,
  errorMessage,
  placeholder,
  multiline,
  rows = 3,
  trailing,
  privacyBlurred,
  className,
  ...rest
}: TextFieldProps) {
  return (
    <AriaTextField {...rest} isInvalid={Boolean(errorMessage) || rest.isInvalid} className={cx('ui-field', className)}>
      <Label className="ui-field__label">{label}</Label>
      <div className="ui-field__control">
        {multiline ? (
          <TextArea
            className="ui-field__input ui-field__input--multiline"
            rows={rows}
            placeholder={placeholder}
            data-privacy-blurred={privacyBlurred ? 'true' : undefined}
          />
        ) : (
          <Input
            className="ui-field__input"
            placeholder={placeholder}
            data-privacy-blurred={privacyBlurred ? 'true' : undefined}
          />
        )}
        {trailing}
      </div>
      {description && (
        <Text slot="description" className="ui-field__description">
          {description}
        </Text>
      )}
      <FieldError className="ui-field__error">{errorMessage}</FieldError>
    </AriaTextField>
  );
}

export interface PasswordFieldProps extends Omit<TextFieldProps, 'type' | 'trailing'> {
  showLabel: string;
  hideLabel: string;
}

/** A password field with a show/hide toggle. */
export function PasswordField({ showLabel, hideLabel, ...rest }: PasswordFieldProps) {
  const [shown, setShown] = useState(false);
  return (
    <TextField
      {...rest}
      type={shown ? 'text' : 'password'}
      trailing={
        <ToggleButton
          className="ui-field__toggle"
          isSelected={shown}
          onChange={setShown}
          aria-label={shown ? hideLabel : showLabel}
          excludeFromTabOrder={false}
        >
          {shown ? <EyeOff aria-hidden size={16} /> : <Eye aria-hidden size={16} />}
        </ToggleButton>
      }
    />
  );
}
