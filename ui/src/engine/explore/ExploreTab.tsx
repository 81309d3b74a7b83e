// The explore tab: the stage with the shown card (or the act-complete card),
// its footer with undo and the act counter, and the compact growth map on
// the right. Answer keys work without Cmd/Ctrl/Alt, outside text fields and
// while no dialog is open; Z undoes.
import { memo, useCallback, useEffect, useRef } from 'react';
import { selectCopy, selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector, type StudioView } from '../../shell/store/StudioProvider';
import { useTexts } from '../../shell/texts';
import { Button } from '../../ui';
import { selectExploreFeed, selectSwipeCards } from '../discover/discoverSelectors';
import { useDeferredGrowthMap } from '../discover/useDeferredGrowthMap';
import { inLocale, undoLabel } from '../discover/discoverTexts';
import { CompactMap } from '../map/CompactMap';
import { ActComplete } from './ActComplete';
import { ExploreCard, type CardAnswer, type KeyTarget } from './ExploreCard';
import { dialogOpen, exploreKeyIntent } from './exploreKeys';
import { exploreTexts } from './exploreTexts';
import { useDwell } from './useDwell';
import { useReducedMotion } from './useReducedMotion';
import './explore.css';

// Whether an answer can be undone. The deck's answered count is asked first:
// the whole swipe history is read from the core only when the deck has none.
const selectCanUndo = (view: StudioView): boolean =>
  (selectExploreFeed(view)?.header.answeredCount ?? 0) > 0 || (view.vault.value('swipes')?.length ?? 0) > 0;

// Renders only when undo becomes possible or not, not with every answer.
const UndoButton = memo(function UndoButton({ canUndo, locale }: { canUndo: boolean; locale: string }) {
  const ops = useStudioOperations();
  return (
    <Button variant="quiet" size="sm" isDisabled={!canUndo} onPress={() => ops.undoExploreAnswer()}>
      {inLocale(undoLabel, locale)}
    </Button>
  );
});

export function ExploreTab() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(exploreTexts);
  const copy = useStudioSelector(selectCopy);
  const locale = useStudioSelector(selectLocale);
  const feed = useStudioSelector(selectExploreFeed);
  const map = useDeferredGrowthMap();
  const cards = useStudioSelector(selectSwipeCards);
  const error = useStudioSelector(({ state }) => state.features.discover.exploreError);
  const undoneCardId = useStudioSelector(({ state }) => state.features.discover.undoneCardId);
  const canUndo = useStudioSelector(selectCanUndo);
  const reducedMotion = useReducedMotion();
  const keys = useRef<KeyTarget['current']>(null);

  const feedCard = feed && !feed.mirrorReveal ? (feed.cards.find((c) => cards.has(c.id)) ?? null) : null;
  const card = feedCard ? cards.get(feedCard.id)! : null;
  const complete = !!feed && feed.mirrorReveal !== null;
  const accepting = !!card;
  const readDwell = useDwell(rt.core, card?.id ?? null, rt.now);

  const onAnswer = useCallback(
    (answer: CardAnswer) => {
      if (!card) return;
      void ops.recordExploreAnswer({ card, ...answer, ...readDwell() });
    },
    [card, ops, readDwell],
  );

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.defaultPrevented || dialogOpen()) return;
      const intent = exploreKeyIntent(e, card?.modality ?? null);
      if (!intent) return;
      // Keys on a focused control (a slider's arrows, a button's Enter) stay with it.
      if (intent.kind !== 'undo' && (e.target as Element | null)?.closest?.('[role="slider"], [role="tab"], button') && e.key.startsWith('Arrow')) return;
      e.preventDefault();
      if (intent.kind === 'undo') {
        if (canUndo) ops.undoExploreAnswer();
        return;
      }
      keys.current?.(intent);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [card?.modality, canUndo, ops]);

  if (!feed) return <p className="explore-empty">{t.noCard}</p>;
  return (
    <div className="explore-tab">
      <section className="explore-stage" aria-label={t.card}>
        <div className="explore-stage__body">
          {complete ? (
            <ActComplete feed={feed} map={map} />
          ) : card && feedCard ? (
            <ExploreCard
              key={card.id}
              core={rt.core}
              card={card}
              feedCard={feedCard}
              texts={t}
              copy={copy}
              reducedMotion={reducedMotion}
              instantText={undoneCardId === card.id}
              accepting={accepting}
              keys={keys}
              onAnswer={onAnswer}
            />
          ) : (
            <p className="explore-empty">{t.noCard}</p>
          )}
        </div>
        <footer className="explore-stage__footer">
          <UndoButton canUndo={canUndo} locale={locale} />
          {error && (
            <p className="explore-stage__error" role="alert">
              {error}
            </p>
          )}
          <span className="explore-stage__counter tabular" aria-label={`${copy.stageProgressLabel} ${feed.counter}`}>
            {feed.counter}
          </span>
        </footer>
      </section>
      <CompactMap map={map} />
    </div>
  );
}
