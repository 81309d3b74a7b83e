// The full map's second view on multi-track editions: the newest private
// source (a book icon and its title, its memory-only or private badge) with its
// compiled nodes under the source's own chapters, filtered to one chapter or
// shown all. The switch between this view and the pillars sits beside the
// import button.
import { BookOpen, Layers } from 'lucide-react';
import { useState } from 'react';
import { ToggleButton, ToggleButtonGroup, type Key } from 'react-aria-components';
import type { BookTocView } from '../../core/discover';
import { Button } from '../../ui';
import type { LibraryTexts } from '../library/libraryTexts';
import '../library/library.css';

export type MapViewKind = 'pillar' | 'book';

type Texts = Record<'byPillar' | 'byBook' | 'viewSwitch' | 'allChapters' | 'chapterFilter' | 'otherNodes', string>;

export function MapViewSwitch({
  view,
  onChange,
  onImport,
  texts: t,
  library,
}: {
  view: MapViewKind;
  onChange: (view: MapViewKind) => void;
  onImport: () => void;
  texts: Texts;
  library: LibraryTexts;
}) {
  return (
    <div className="map-view-switch">
      <ToggleButtonGroup
        aria-label={t.viewSwitch}
        selectionMode="single"
        disallowEmptySelection
        selectedKeys={[view]}
        onSelectionChange={(keys) => {
          const next = [...keys][0];
          if (next === 'pillar' || next === 'book') onChange(next);
        }}
        className="map-view-switch__group"
      >
        <ToggleButton id="pillar" className="map-view-switch__item">
          <Layers aria-hidden size={14} />
          {t.byPillar}
        </ToggleButton>
        <ToggleButton id="book" className="map-view-switch__item">
          <BookOpen aria-hidden size={14} />
          {t.byBook}
        </ToggleButton>
      </ToggleButtonGroup>
      <Button size="sm" variant="quiet" onPress={onImport}>
        {library.importButton}
      </Button>
    </div>
  );
}

export function BookToc({ book, texts: t, library, blurred }: { book: BookTocView; texts: Texts; library: LibraryTexts; blurred: boolean }) {
  const source = book.source;
  const [chapter, setChapter] = useState<Key>('all');
  if (!source) return null;
  const shown = chapter === 'all' ? source.chapters : source.chapters.filter((c) => c.id === chapter);
  const chapterTitle = (title: string) => title || t.otherNodes;
  return (
    <section className="book-toc" aria-labelledby="book-toc-title" data-testid="map-book-toc">
      <header className="book-toc__header">
        <h2 id="book-toc-title">
          <BookOpen aria-hidden size={18} className="inline-icon" />
          {source.title}
        </h2>
        <span className="library-card__badge">{source.ephemeralMemoryOnly ? library.badgeEphemeral : library.badgePrivate}</span>
      </header>
      {source.chapters.length === 0 ? (
        <p className="book-toc__empty">{library.cardEmpty}</p>
      ) : (
        <>
          <ToggleButtonGroup
            aria-label={t.chapterFilter}
            selectionMode="single"
            disallowEmptySelection
            selectedKeys={[chapter]}
            onSelectionChange={(keys) => setChapter([...keys][0] ?? 'all')}
            className="book-toc__chapters"
          >
            <ToggleButton id="all" className="chip">
              {t.allChapters} <span className="tabular">({source.nodeCount})</span>
            </ToggleButton>
            {source.chapters.map((c) => (
              <ToggleButton key={c.id} id={c.id} className="chip">
                {chapterTitle(c.title)} <span className="tabular">({c.nodes.length})</span>
              </ToggleButton>
            ))}
          </ToggleButtonGroup>
          <div className={blurred ? 'privacy-blur' : undefined}>
            {shown.map((c) => (
              <section key={c.id} className="book-toc__chapter" aria-label={chapterTitle(c.title)}>
                <h3>
                  {chapterTitle(c.title)} {c.pageRange && <span className="book-toc__pages tabular">{c.pageRange}</span>}
                </h3>
                <ol className="byod-nodes" aria-label={library.nodesTitle}>
                  {c.nodes.map((node) => (
                    <li key={node.id} className="byod-node">
                      <span className="byod-node__title">{node.title}</span>
                      {node.summary && <span className="byod-node__summary">{node.summary}</span>}
                      {node.sourceSpan && <span className="byod-node__span tabular">{node.sourceSpan}</span>}
                    </li>
                  ))}
                </ol>
              </section>
            ))}
          </div>
        </>
      )}
    </section>
  );
}
