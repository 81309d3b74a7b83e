// The import wizard ("byod-import-wizard-dialog"): a title, an excerpt typed,
// pasted or loaded from a .md/.txt file, the chapters detected in it to pick
// from, the memory-only switch, and the compiled result.
import { BookOpenText, FileUp, Sparkles } from 'lucide-react';
import { useMemo, useRef, useState, type ChangeEvent } from 'react';
import { CheckboxGroup } from 'react-aria-components';
import type { ByodSource, DetectedChapter } from '../../core/dailyGrowth';
import { selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { valueOr } from '../../result';
import { Button, Checkbox, Dialog, Notice, Switch, TextField } from '../../ui';
import { fill } from '../daily/dailyTexts';
import { CompiledNodes } from './CompiledNodes';
import { DEFAULT_FILE_NAME, DEFAULT_SELECTION, libraryTexts, SAMPLE_EXCERPT } from './libraryTexts';
import './library.css';

/** Characters of a loaded file that become the excerpt. */
const FILE_EXCERPT_CHARS = 16000;
const FILE_TYPES = '.md,.txt,.markdown,text/markdown,text/plain';

const withoutExtension = (name: string) => name.replace(/\.[^.]*$/, '');

interface SourceImportDialogProps {
  isOpen: boolean;
  onOpenChange(open: boolean): void;
}

export function SourceImportDialog({ isOpen, onOpenChange }: SourceImportDialogProps) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const locale = useStudioSelector(selectLocale);
  const t = libraryTexts(locale);

  const [title, setTitle] = useState('');
  const [fileName, setFileName] = useState(DEFAULT_FILE_NAME);
  const [excerpt, setExcerpt] = useState(SAMPLE_EXCERPT);
  const [selected, setSelected] = useState<string[]>(DEFAULT_SELECTION);
  const [ephemeral, setEphemeral] = useState(true);
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<ByodSource | null>(null);
  const [error, setError] = useState('');
  const fileInput = useRef<HTMLInputElement>(null);

  const chapters = useMemo(
    () => valueOr(rt.core.call('byodDetectChapters', { excerpt, locale }), [] as DetectedChapter[]),
    [rt, excerpt, locale],
  );

  const loadFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (!file) return;
    let text: string;
    try {
      text = await file.text();
    } catch {
      setError(t.unreadableFile);
      return;
    }
    setFileName(file.name);
    if (!title.trim()) setTitle(withoutExtension(file.name));
    if (!text.trim()) return;
    const head = text.slice(0, FILE_EXCERPT_CHARS);
    // A binary file is not text: the excerpt stays and the learner is told.
    const problem = rt.core.call('byodTextProblem', { text: head, locale });
    if (problem.ok && problem.value) {
      setError(problem.value);
      return;
    }
    setError('');
    setExcerpt(head);
  };

  const compile = async () => {
    if (selected.length === 0) {
      setError(t.noChapter);
      return;
    }
    setBusy(true);
    setError('');
    const answer = await ops.importByodSourcePreview({
      title: title.trim() || t.defaultTitle,
      fileName,
      rawSampleText: excerpt,
      // In chapter order, whatever order they were ticked in.
      selectedChapterIds: chapters.map((c) => c.id).filter((id) => selected.includes(id)),
      ephemeralMemoryOnly: ephemeral,
    });
    setBusy(false);
    if (answer.ok) setResult(answer.source);
    else setError(answer.error || t.failed);
  };

  const close = (open: boolean) => {
    onOpenChange(open);
    if (!open) {
      setResult(null);
      setError('');
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      onOpenChange={close}
      eyebrow={t.dialogEyebrow}
      title={t.dialogTitle}
      closeLabel={t.close}
      locked={busy}
      size="lg"
      className="byod-wizard"
    >
      <div className="byod-wizard__body" data-testid="byod-import-wizard-dialog">
        {result ? (
          <section className="byod-result" aria-live="polite">
            <Notice tone="ok">{fill(t.compiled, { n: result.compiledNodes.length, title: result.title })}</Notice>
            <p className="byod-result__note">{result.ephemeralMemoryOnly ? t.ephemeralNote : t.privateNote}</p>
            <CompiledNodes source={result} t={t} />
            <div className="byod-wizard__actions">
              <Button variant="primary" onPress={() => close(false)}>
                {t.done}
              </Button>
            </div>
          </section>
        ) : (
          <>
            <div className="byod-wizard__row">
              <TextField label={t.titleLabel} value={title} onChange={setTitle} placeholder={t.titlePlaceholder} className="byod-wizard__title" />
              <div className="byod-wizard__file">
                <Button icon={FileUp} onPress={() => fileInput.current?.click()}>
                  {t.fileLabel}
                </Button>
                <span className="byod-wizard__file-name">{fill(t.fileName, { name: fileName })}</span>
                <input ref={fileInput} type="file" accept={FILE_TYPES} hidden onChange={loadFile} />
              </div>
            </div>
            <TextField
              label={t.excerptLabel}
              description={t.excerptHelp}
              multiline
              rows={8}
              value={excerpt}
              onChange={setExcerpt}
              className="byod-wizard__excerpt"
            />
            <CheckboxGroup
              className="byod-chapters"
              aria-label={t.chaptersTitle}
              value={selected}
              onChange={setSelected}
              isDisabled={busy}
            >
              <p className="byod-chapters__title">
                <BookOpenText aria-hidden size={16} />
                {t.chaptersTitle}
                <span className="byod-chapters__help">{t.chaptersHelp}</span>
              </p>
              {chapters.map((chapter) => (
                <Checkbox key={chapter.id} value={chapter.id} className="byod-chapter">
                  {chapter.title}
                </Checkbox>
              ))}
            </CheckboxGroup>
            <Switch isSelected={ephemeral} onChange={setEphemeral} isDisabled={busy}>
              <span className="byod-wizard__switch">
                {t.ephemeralLabel}
                <span className="byod-wizard__switch-help">{t.ephemeralHelp}</span>
              </span>
            </Switch>
            {error && <Notice tone="error">{error}</Notice>}
            <div className="byod-wizard__actions">
              <Button variant="primary" icon={Sparkles} busy={busy} isDisabled={busy} onPress={compile}>
                {t.compile}
              </Button>
            </div>
          </>
        )}
      </div>
    </Dialog>
  );
}
