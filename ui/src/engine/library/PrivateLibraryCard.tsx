// The private library of a multi-track edition: the newest imported source
// (a book icon and its title, memory-only or private badge, its compiled
// nodes) and the way into the import wizard. The book is a drawn icon, not the
// emoji: without a colour emoji font the emoji shows as an empty box.
import { BookOpen, Library } from 'lucide-react';
import { useState } from 'react';
import type { ByodSource } from '../../core/dailyGrowth';
import { selectLocale } from '../../shell/store/selectors';
import { useStudioSelector } from '../../shell/store/StudioProvider';
import { Button } from '../../ui';
import { CompiledNodes } from './CompiledNodes';
import { libraryTexts } from './libraryTexts';
import { SourceImportDialog } from './SourceImportDialog';
import './library.css';

export function PrivateLibraryCard() {
  const locale = useStudioSelector(selectLocale);
  const latest = useStudioSelector(({ vault }) => (vault.value('byodSources') as ByodSource[] | undefined)?.[0] ?? null);
  const [open, setOpen] = useState(false);
  const t = libraryTexts(locale);

  return (
    <section className="library-card" aria-labelledby="library-card-title">
      <h2 id="library-card-title" className="library-card__title">
        <Library aria-hidden size={16} />
        {t.cardTitle}
      </h2>
      {latest ? (
        <>
          <p className="library-card__source">
            <BookOpen aria-hidden size={16} className="library-card__source-icon" />
            {latest.title}
          </p>
          <span className="library-card__badge">{latest.ephemeralMemoryOnly ? t.badgeEphemeral : t.badgePrivate}</span>
          <CompiledNodes source={latest} t={t} compact />
        </>
      ) : (
        <p className="library-card__empty">{t.cardEmpty}</p>
      )}
      <Button size="sm" onPress={() => setOpen(true)}>
        {t.importButton}
      </Button>
      <SourceImportDialog isOpen={open} onOpenChange={setOpen} />
    </section>
  );
}
