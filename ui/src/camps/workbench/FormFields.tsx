// The homework form's fields other than the main editor: select fields (shown
// before it) and checkboxes, texts and numbers (after it). Optional text
// fields that belong to a branch selector are marked as the chosen branch or
// dimmed as its sibling.
import { useId } from 'react';
import type { FormDraft, FormField, FormValue } from '../../core/camps';
import { Checkbox, cx } from '../../ui';

const optionList = (field: FormField) =>
  (field.options ?? []).map((o) => (typeof o === 'string' ? { value: o, label: o } : { value: o.value, label: o.label || o.value }));

const labelOf = (field: FormField) => (field.label?.trim() ? field.label : field.name);
const textLike = (field: FormField) => !field.type || ['text', 'textarea', 'long_text'].includes(field.type);

export interface FormFieldsProps {
  fields: FormField[];
  which: 'selects' | 'rest';
  primaryField: string | null;
  formDraft: FormDraft;
  activeBranchField: string | null;
  disabled: boolean;
  onChange(field: string, value: FormValue | null): void;
  texts: { selectPlaceholder: string; activeBranch: string; siblingBranch: string; required: string };
  privacyBlurred: boolean;
}

function FieldLabel({ field, htmlFor, required }: { field: FormField; htmlFor: string; required: string }) {
  return (
    <label className="wb-field__label" htmlFor={htmlFor}>
      {labelOf(field)}
      {field.required && (
        <span className="wb-field__required" aria-label={required}>
          *
        </span>
      )}
    </label>
  );
}

function Field({ field, props }: { field: FormField; props: FormFieldsProps }) {
  const id = useId();
  const value = props.formDraft[field.name];
  const { texts, disabled, onChange } = props;
  const blurred = props.privacyBlurred ? { 'data-privacy-blurred': 'true' } : {};
  if (field.type === 'select') {
    return (
      <div className="wb-field">
        <FieldLabel field={field} htmlFor={id} required={texts.required} />
        <select
          id={id}
          className="wb-field__select"
          value={typeof value === 'string' ? value : ''}
          disabled={disabled}
          required={field.required}
          onChange={(e) => onChange(field.name, e.target.value === '' ? null : e.target.value)}
        >
          <option value="">{texts.selectPlaceholder}</option>
          {optionList(field).map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </select>
      </div>
    );
  }
  if (field.type === 'checkbox' || field.type === 'boolean') {
    return (
      <div className="wb-field">
        <Checkbox isSelected={value === true} isDisabled={disabled} onChange={(on) => onChange(field.name, on)}>
          {labelOf(field)}
          {field.required ? ' *' : ''}
        </Checkbox>
      </div>
    );
  }
  if (field.type === 'number') {
    return (
      <div className="wb-field">
        <FieldLabel field={field} htmlFor={id} required={texts.required} />
        <input
          id={id}
          type="number"
          className="wb-field__input tabular"
          value={typeof value === 'number' ? value : typeof value === 'string' ? value : ''}
          min={field.min}
          max={field.max}
          disabled={disabled}
          placeholder={field.placeholder}
          onChange={(e) => onChange(field.name, e.target.value === '' ? null : Number(e.target.value))}
        />
      </div>
    );
  }
  const branch = !field.required && textLike(field) && props.activeBranchField !== null;
  const active = branch && props.activeBranchField === field.name;
  const sibling = branch && !active;
  const multiline = field.type === 'textarea' || field.type === 'long_text';
  const common = {
    id,
    className: multiline ? 'wb-field__textarea' : 'wb-field__input',
    value: typeof value === 'string' ? value : '',
    disabled,
    placeholder: field.placeholder,
    maxLength: field.maxLength,
    onChange: (e: { target: { value: string } }) => onChange(field.name, e.target.value),
    ...blurred,
  };
  return (
    <div className={cx('wb-field', active && 'wb-field--active-branch', sibling && 'wb-field--sibling-branch')}>
      <FieldLabel field={field} htmlFor={id} required={texts.required} />
      {active && <span className="wb-field__badge">{texts.activeBranch}</span>}
      {sibling && <span className="wb-field__hint">{texts.siblingBranch}</span>}
      {multiline ? <textarea rows={4} {...common} /> : <input type="text" {...common} />}
    </div>
  );
}

export function FormFields(props: FormFieldsProps) {
  const shown = props.fields.filter((f) =>
    props.which === 'selects' ? f.type === 'select' : f.type !== 'select' && f.name !== props.primaryField,
  );
  if (shown.length === 0) return null;
  return (
    <div className="wb-fields">
      {shown.map((field) => (
        <Field key={field.name} field={field} props={props} />
      ))}
    </div>
  );
}
