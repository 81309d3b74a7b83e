// The writing stage of a camp day: the draft status, the cloud save, the form
// with the main editor (⌘/Ctrl+Enter submits), the pre-submit tips and the
// submit button.
import { CloudUpload, Send } from 'lucide-react';
import { memo, useCallback, type KeyboardEvent } from 'react';
import type { CampFormState, FormValue, WorkbenchDay } from '../../core/camps';
import type { CopyTable } from '../../core/copy';
import { Button, Checkbox, cx } from '../../ui';
import type { CloudDraftStatus } from './useCloudAutosave';
import { useDraftValue, type DraftEditor } from './useDraftEditor';
import { FormFields } from './FormFields';

export interface WritingStageProps {
  view: WorkbenchDay;
  editor: DraftEditor;
  form: CampFormState | null;
  copy: CopyTable;
  t: Record<string, string>;
  mainland: boolean;
  hasAccess: boolean;
  busy: 'submit' | 'save' | null;
  cloud: { status: CloudDraftStatus; showSave: boolean; retry(): void; save(): void };
  privacyBlurred: boolean;
  onField(field: string, value: FormValue | null): void;
  onToggleTip(key: string): void;
  onSubmit(): void;
  /** ⌘Enter while submitting is not allowed: say why. */
  onBlockedSubmit(): void;
}

function CloudStatusLine({ status, done, t, copy, retry }: { status: CloudDraftStatus; done: boolean; t: Record<string, string>; copy: CopyTable; retry(): void }) {
  if (done && status === 'idle') return null;
  switch (status) {
    case 'saving':
      return <p className="wb-status wb-status--busy" role="status">{t.syncing}</p>;
    case 'saved':
      return <p className="wb-status wb-status--ok" role="status">{t.synced}</p>;
    case 'conflict':
      return <p className="wb-status wb-status--warn" role="status">{t.conflictStatus}</p>;
    case 'error':
      return (
        <button type="button" className="wb-status wb-status--error" onClick={retry}>
          {t.cloudFailed}
        </button>
      );
    default:
      return <p className="wb-status" role="status">● {copy.editorAutoSaved}</p>;
  }
}

const identity = (text: string) => text;
const notBlank = (text: string) => text.trim() !== '';

/** The editor's text area: the one part of the workbench a keystroke re-renders. */
const DraftTextArea = memo(function DraftTextArea({
  editor,
  placeholder,
  label,
  blurred,
  onKeyDown,
}: {
  editor: DraftEditor;
  placeholder: string;
  label: string;
  blurred: boolean;
  onKeyDown(event: KeyboardEvent<HTMLTextAreaElement>): void;
}) {
  const text = useDraftValue(editor, identity);
  return (
    <div className="wb-editor">
      <label className="visually-hidden" htmlFor="wb-editor-text">
        {label}
      </label>
      <textarea
        id="wb-editor-text"
        className="wb-editor__text"
        value={text}
        placeholder={placeholder}
        onChange={(e) => editor.setText(e.target.value)}
        onKeyDown={onKeyDown}
        onBlur={editor.flush}
        spellCheck={false}
        data-privacy-blurred={blurred ? 'true' : undefined}
      />
    </div>
  );
});

function WritingStageView(props: WritingStageProps) {
  const { view, editor, form, copy, t, mainland, hasAccess, busy, cloud } = props;
  const mainHasText = useDraftValue(editor, notBlank);
  const fields = view.fields;
  const showEditor = !mainland || fields.length === 0 || view.primaryField !== null;
  const complete = mainland
    ? fields.length === 0
      ? mainHasText
      : (form?.isComplete ?? false)
    : mainHasText || (form?.hasAnyText ?? false);
  const canSubmit = complete && busy === null && !(mainland && hasAccess && (view.locked || !view.dayLoaded)) && view.maySubmit;
  const submitLabel =
    busy === 'submit'
      ? t.submitting
      : view.done
        ? view.submitLabel === 'archived'
          ? t.archived
          : t.updateHomework
        : copy.markDayShippedBtn;
  const hasAnyText = mainHasText || (form?.hasAnyText ?? false);

  const submitRef = { canSubmit, onSubmit: props.onSubmit, onBlocked: props.onBlockedSubmit, blocking: mainland && hasAccess };
  const onKeyDown = useCallback(
    (event: KeyboardEvent<HTMLTextAreaElement>) => {
      if (event.key !== 'Enter' || !(event.metaKey || event.ctrlKey)) return;
      event.preventDefault();
      if (submitRef.canSubmit) submitRef.onSubmit();
      else if (submitRef.blocking) submitRef.onBlocked();
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the latest state at the key press
    [submitRef.canSubmit, submitRef.blocking, props.onSubmit, props.onBlockedSubmit],
  );

  const fieldProps = {
    fields,
    primaryField: view.primaryField,
    formDraft: form?.formDraft ?? {},
    activeBranchField: form?.activeBranchField ?? null,
    disabled: busy !== null,
    onChange: props.onField,
    texts: {
      selectPlaceholder: copy.campSelectPlaceholder,
      activeBranch: copy.campActiveBranchBadge,
      siblingBranch: copy.campSiblingBranchHint,
      required: t.required,
    },
    privacyBlurred: props.privacyBlurred,
  };

  return (
    <section className="wb-writing" aria-labelledby="wb-writing-title">
      <header className="wb-writing__header">
        <h3 id="wb-writing-title" className="wb-writing__title">
          {t.writeHeading || view.cardName}
        </h3>
        <CloudStatusLine status={cloud.status} done={view.done} t={t} copy={copy} retry={cloud.retry} />
        {cloud.showSave && (
          <Button size="sm" variant="quiet" icon={CloudUpload} busy={busy === 'save'} isDisabled={!hasAnyText || busy !== null} onPress={cloud.save}>
            {t.saveCloud}
          </Button>
        )}
      </header>

      <FormFields {...fieldProps} which="selects" />
      {showEditor && (
        <DraftTextArea editor={editor} placeholder={view.placeholder} label={view.editorLabel} blurred={props.privacyBlurred} onKeyDown={onKeyDown} />
      )}
      <FormFields {...fieldProps} which="rest" />

      {view.tips.length > 0 && (
        <fieldset className="wb-tips">
          <legend className="wb-tips__title">{copy.selfCheckHeader}</legend>
          {view.tips.map((tip) => (
            <Checkbox key={tip.key} isSelected={tip.checked} onChange={() => props.onToggleTip(tip.key)}>
              {tip.title && <strong>{tip.title}：</strong>}
              {tip.body}
            </Checkbox>
          ))}
        </fieldset>
      )}
      <p className="wb-writing__hint">{t.coachHint}</p>
      <div className={cx('wb-writing__actions')}>
        <Button variant="primary" icon={Send} busy={busy === 'submit'} isDisabled={!canSubmit} onPress={props.onSubmit}>
          {submitLabel}
        </Button>
      </div>
    </section>
  );
}

export const WritingStage = memo(WritingStageView);
