// The vault's works archive: the learner's backend works (30 at a time, with
// their revisions and letters on demand) and the local artifacts not already
// among them, searchable, each local one exportable as a Markdown handcard.
import { Download, FolderOpen, RefreshCw } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { exportHandcardMarkdown } from '../../bridge/handcardExport';
import { revealFile } from '../../bridge/shellActions';
import { campCoreOr, type BackendWork, type CampArtifact } from '../../core/camps';
import { formatDateTime } from '../../core/copy';
import { valueOr } from '../../result';
import { selectCopy, selectPrivacyBlur } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, EmptyState, Notice, Spinner } from '../../ui';
import { CAMP_PATHS, readWorkDetail, readWorksPage, type WorkDetail } from '../campsApi';
import { useCampView, useSignedIn } from '../useCampViews';
import { archiveTexts } from './archiveTexts';
import { Archive as ArchiveIcon } from 'lucide-react';
import '../progress/progress.css';

const PAGE = 30;
const NOTICE_MS = 6000;

function formDataLines(formData: Record<string, unknown> | undefined): string {
  return Object.values(formData ?? {})
    .filter((v): v is string => typeof v === 'string' && v.trim() !== '')
    .join('\n');
}

function WorkItem({ work, t, formatTime }: { work: BackendWork; t: Record<string, string>; formatTime(v?: string): string }) {
  const rt = useStudioRuntime();
  const [open, setOpen] = useState(false);
  const [detail, setDetail] = useState<WorkDetail | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const camp = work.recordKind === 'online-camp-submission';
  const toggle = async () => {
    const next = !open;
    setOpen(next);
    if (!next || detail || loading) return;
    setLoading(true);
    const answer = await rt.api(CAMP_PATHS.work(work.recordKind, work.recordId), { auth: 'token' });
    setLoading(false);
    if (answer.ok) setDetail(readWorkDetail(answer.data));
    else setError(answer.errorMessage);
  };
  return (
    <li className="archive-item">
      <p className="archive-item__meta">
        <span className="archive-item__chip">{camp ? work.camp?.programTitle || t.campWork : t.growthWork}</span>
        {typeof work.submission?.revision === 'number' && <span>{fill(t.submission, { n: work.submission.revision })}</span>}
        {work.latestFeedback ? <span>{t.hasLetter}</span> : null}
      </p>
      <h3>{work.title}</h3>
      <p className="archive-item__meta">{formatTime(work.updatedAt)}</p>
      {work.situation && <p>{work.situation}</p>}
      <div className="archive-item__actions">
        <Button size="sm" variant="quiet" aria-expanded={open} onPress={() => void toggle()}>
          {open ? t.hideDetails : t.viewDetails}
        </Button>
      </div>
      {open && loading && <p role="status">{t.loadingDetails}</p>}
      {open && error && <Notice tone="error">{error}</Notice>}
      {open &&
        detail?.revisions.map((r, i) => (
          <div key={String(r.revisionId ?? i)} className="archive-item__revision">
            <h4>{fill(t.revision, { n: r.revisionNumber ?? i + 1, time: formatTime(r.createdAt) })}</h4>
            <p>{formDataLines(r.formData)}</p>
          </div>
        ))}
      {open &&
        detail?.feedback.map((f, i) => (
          <div key={String(f.feedbackId ?? i)} className="archive-item__revision">
            <h4>{t.letter}</h4>
            <p>{f.learnerVisibleText}</p>
          </div>
        ))}
    </li>
  );
}

function ArtifactItem({
  artifact,
  t,
  formatTime,
  onExport,
}: {
  artifact: CampArtifact & { showInitialDraft: boolean };
  t: Record<string, string>;
  formatTime(v?: string): string;
  onExport(artifact: CampArtifact): void;
}) {
  const copy = useStudioSelector(selectCopy);
  return (
    <li className="archive-item">
      <h3>{artifact.title}</h3>
      <p className="archive-item__meta">{formatTime(artifact.updatedAt)}</p>
      <div className="archive-item__actions">
        <Button size="sm" variant="quiet" icon={Download} onPress={() => onExport(artifact)}>
          {copy.exportHandcardBtn}
        </Button>
      </div>
      {artifact.showInitialDraft && (
        <p className="archive-item__before">
          {t.before}
          {artifact.initialDraft}
        </p>
      )}
      <p className="archive-item__content">{artifact.content}</p>
    </li>
  );
}

export function WorksArchive({ onCount }: { onCount?(count: number): void }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(archiveTexts);
  const isMac = useStudioSelector(({ state }) => state.platformInfo.isMacos);
  const copy = useStudioSelector(selectCopy);
  const blurred = useStudioSelector(selectPrivacyBlur);
  const signedIn = useSignedIn();
  const [works, setWorks] = useState<BackendWork[]>([]);
  const [cursor, setCursor] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [query, setQuery] = useState('');
  const [exported, setExported] = useState<string | null>(null);
  const [exportError, setExportError] = useState<string | null>(null);
  const formatTime = useCallback((v?: string) => (v ? valueOr(formatDateTime(rt.core, v), v) : ''), [rt.core]);

  const load = useCallback(
    async (from: string | null) => {
      setLoading(true);
      setError(null);
      const answer = await rt.api(CAMP_PATHS.works(PAGE, from), { auth: 'token' });
      setLoading(false);
      if (!answer.ok) {
        setError(answer.errorMessage);
        return;
      }
      const page = readWorksPage(answer.data);
      setWorks((current) => (from ? [...current, ...page.items] : page.items));
      setCursor(page.nextCursor);
    },
    [rt],
  );

  useEffect(() => {
    if (signedIn) void load(null);
    else {
      setWorks([]);
      setCursor(null);
    }
  }, [signedIn, load]);

  const archive = useCampView(`archive:${query}:${works.length}:${works[works.length - 1]?.recordId ?? ''}`, (core) =>
    campCoreOr(core, 'worksArchive', { works, query }, { works: [], artifacts: [], count: 0 }),
  );

  useEffect(() => onCount?.(archive.count), [onCount, archive.count]);

  const exportArtifact = async (artifact: CampArtifact) => {
    setExportError(null);
    const card = campCoreOr(rt.core, 'artifactHandcardFor', { artifactId: artifact.id }, null);
    if (!card) return;
    const written = await exportHandcardMarkdown(card.stem, card.content);
    if (!written.ok) {
      setExportError(written.error || t.exportFailed);
      return;
    }
    const path = written.value;
    setExported(path);
    setTimeout(() => setExported((current) => (current === path ? null : current)), NOTICE_MS);
  };

  const empty = archive.count === 0 && !loading && query.trim() === '';
  return (
    <div className="archive" {...(blurred ? { 'data-privacy-blurred': 'true' } : {})}>
      <label className="visually-hidden" htmlFor="archive-search">
        {copy.vaultSearchPlaceholder}
      </label>
      <input
        id="archive-search"
        type="search"
        className="archive__search"
        placeholder={copy.vaultSearchPlaceholder}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
      />
      {exported && (
        <div className="wb-exported" role="status">
          <span>{fill(t.exported, { path: exported })}</span>
          <Button size="sm" variant="quiet" icon={FolderOpen} onPress={() => void revealFile(exported)}>
            {isMac ? t.reveal : t.showInFolder}
          </Button>
        </div>
      )}
      {exportError && <Notice tone="error">{exportError}</Notice>}
      {empty && (
        <EmptyState
          icon={ArchiveIcon}
          title={fill(t.artifactsTab, { n: 0 })}
          body={copy.vaultEmptyHint}
          action={
            <Button variant="primary" onPress={() => ops.setActiveTab('sprint')}>
              {t.startPractice}
            </Button>
          }
        />
      )}
      {signedIn && (
        <section className="archive__cloud" aria-labelledby="archive-cloud">
          <header className="wb-lesson__header">
            <h2 id="archive-cloud" className="camp-rows__title">
              {fill(t.cloudWorks, { n: archive.works.length })}
            </h2>
            <Button size="sm" variant="quiet" icon={RefreshCw} busy={loading} isDisabled={loading} onPress={() => void load(null)}>
              {t.refresh}
            </Button>
          </header>
          {loading && works.length === 0 && (
            <p role="status">
              <Spinner size={14} /> {t.syncing}
            </p>
          )}
          {error && <Notice tone="error">{error}</Notice>}
          <ul className="archive__list">
            {archive.works.map((work) => (
              <WorkItem key={`${work.recordKind}:${work.recordId}`} work={work} t={t} formatTime={formatTime} />
            ))}
          </ul>
          {cursor && (
            <Button size="sm" busy={loading} isDisabled={loading} onPress={() => void load(cursor)}>
              {t.loadMore}
            </Button>
          )}
        </section>
      )}
      {archive.artifacts.length > 0 && (
        <ul className="archive__list" aria-label={t.localWorks}>
          {archive.artifacts.map((artifact) => (
            <ArtifactItem key={artifact.id} artifact={artifact} t={t} formatTime={formatTime} onExport={(a) => void exportArtifact(a)} />
          ))}
        </ul>
      )}
    </div>
  );
}
