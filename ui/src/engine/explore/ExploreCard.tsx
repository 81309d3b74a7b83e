// One scenario card: its art, the revealed text and the answer input of its
// modality (two buttons and a drag for binary cards, the five-stop slider,
// or the two duel options). Keys are read by the explore tab and handed to
// the shown card's input through `keys`, within the key event.
import { useEffect, useLayoutEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { sliderPosition, type FeedCard } from '../../core/discover';
import type { StudioCore } from '../../core/studioCore';
import type { SwipeCard } from '../../core/trackView';
import { valueOr } from '../../result';
import { Button, cx } from '../../ui';
import { fill } from '../../shell/texts';
import type { CopyTable } from '../../core/copy';
import { dragPose, releaseAnswer } from './dragPhysics';
import { STOPS, type ExploreKeyIntent } from './exploreKeys';
import { afterNextPaint } from '../afterNextPaint';
import { useCardReveal } from './useCardReveal';

export const DUEL_HIGHLIGHT_MS = 180;

/** Where the explore tab hands a key press to the shown card's input. */
export type KeyTarget = { current: ((intent: ExploreKeyIntent) => void) | null };

/** Makes `handle` the receiver of key presses while the input is mounted. */
function useKeyTarget(keys: KeyTarget, handle: (intent: ExploreKeyIntent) => void) {
  const latest = useRef(handle);
  latest.current = handle;
  useLayoutEffect(() => {
    const receiver = (intent: ExploreKeyIntent) => latest.current(intent);
    keys.current = receiver;
    return () => {
      if (keys.current === receiver) keys.current = null;
    };
  }, [keys]);
}

export interface CardAnswer {
  rawU: number;
  duelPresentedSlot?: 'top' | 'bottom';
}

export interface ExploreCardProps {
  core: StudioCore;
  card: SwipeCard;
  feedCard: FeedCard;
  texts: Record<string, string>;
  copy: CopyTable;
  reducedMotion: boolean;
  /** Show the text at once (a card brought back by undo). */
  instantText: boolean;
  /** False while an answer is being recorded. */
  accepting: boolean;
  keys: KeyTarget;
  onAnswer(answer: CardAnswer): void;
}

// The card's text with its reveal: on its own, so that each step of the
// reveal re-renders these two lines and not the answer controls.
function CardText({ core, card, texts, instant }: { core: StudioCore; card: SwipeCard; texts: Record<string, string>; instant: boolean }) {
  const reveal = useCardReveal(core, card.id, card.situation, card.question, instant);
  return (
    <div
      className="explore-card__text"
      onClick={reveal.complete ? undefined : reveal.showAll}
      title={reveal.complete ? undefined : texts.showAll}
    >
      {/* Screen readers get the whole text at once; the reveal is visual only. */}
      <span className="visually-hidden" id={`card-${card.id}-prompt`}>
        {card.situation} {card.question}
      </span>
      <p className="explore-card__scenario" aria-hidden>
        {reveal.scenario}
      </p>
      <p className="explore-card__prompt" aria-hidden>
        {reveal.prompt}
      </p>
    </div>
  );
}

export function ExploreCard(props: ExploreCardProps) {
  const { core, card, feedCard, texts, reducedMotion, instantText } = props;
  // A picture that cannot be loaded falls back to the plain header.
  const [artFailed, setArtFailed] = useState(false);
  const article = useRef<HTMLElement>(null);
  // When the control that answered went away with the last card, the focus
  // moves to this one instead of being lost: once the card has been painted,
  // since focusing forces a layout that would otherwise hold up that frame.
  useEffect(() => afterNextPaint(() => {
    const active = document.activeElement;
    if (!active || active === document.body) article.current?.focus({ preventScroll: true });
  }), []);
  return (
    <article
      ref={article}
      tabIndex={-1}
      className="explore-card"
      aria-roledescription={texts.card}
      aria-labelledby={`card-${card.id}-prompt`}
    >
      {feedCard.art && !artFailed ? (
        <img className="explore-card__art" src={feedCard.art} alt="" draggable={false} onError={() => setArtFailed(true)} />
      ) : (
        <div className="explore-card__art explore-card__art--plain" aria-hidden />
      )}
      <CardText core={core} card={card} texts={texts} instant={reducedMotion || instantText} />
      {card.modality === 'binary_swipe' && <BinaryInput {...props} />}
      {card.modality === 'spectrum_slider' && <SliderInput {...props} />}
      {card.modality === 'pairwise_duel' && <DuelInput {...props} />}
    </article>
  );
}

function BinaryInput({ card, texts, copy, accepting, reducedMotion, keys, onAnswer }: ExploreCardProps) {
  const [dx, setDx] = useState<number | null>(null);
  const start = useRef<{ x: number; id: number } | null>(null);
  const answer = (u: number) => accepting && onAnswer({ rawU: u });

  useKeyTarget(keys, (intent) => intent.kind === 'answer' && answer(intent.u));

  const onPointerDown = (e: ReactPointerEvent<HTMLDivElement>) => {
    if ((e.target as Element).closest('button, [role="slider"]') || !accepting) return;
    start.current = { x: e.clientX, id: e.pointerId };
    e.currentTarget.setPointerCapture?.(e.pointerId);
    setDx(0);
  };
  const onPointerMove = (e: ReactPointerEvent<HTMLDivElement>) => {
    if (start.current?.id === e.pointerId) setDx(dragPose(e.clientX - start.current.x).dx);
  };
  const onPointerUp = (e: ReactPointerEvent<HTMLDivElement>) => {
    if (start.current?.id !== e.pointerId) return;
    const result = releaseAnswer(e.clientX - start.current.x);
    start.current = null;
    setDx(null);
    if (result !== null) answer(result);
  };
  const pose = dragPose(dx ?? 0);
  return (
    <div
      className={cx('explore-drag', dx !== null && 'explore-drag--active', reducedMotion && 'explore-drag--still')}
      data-testid="explore-drag"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={() => {
        start.current = null;
        setDx(null);
      }}
      style={{ transform: `translateX(${pose.shiftPx}px) rotate(${pose.rotateDeg}deg)` }}
      title={texts.dragHint}
    >
      <div className="explore-binary">
        <button
          type="button"
          className={cx('explore-binary__side', pose.leaning === 'left' && 'explore-binary__side--lean')}
          aria-label={fill(texts.leftAnswer, { label: card.leftLabel })}
          disabled={!accepting}
          onClick={() => answer(0)}
        >
          <span aria-hidden className="explore-binary__key">←</span>
          {card.leftLabel}
        </button>
        <button
          type="button"
          className={cx('explore-binary__side', pose.leaning === 'right' && 'explore-binary__side--lean')}
          aria-label={fill(texts.rightAnswer, { label: card.rightLabel })}
          disabled={!accepting}
          onClick={() => answer(1)}
        >
          {card.rightLabel}
          <span aria-hidden className="explore-binary__key">→</span>
        </button>
      </div>
      <p className="explore-hints" aria-hidden>
        <span>{copy.keyHintLeft}</span>
        <span>1–5</span>
        <span>{copy.keyHintRight}</span>
      </p>
    </div>
  );
}

function SliderInput({ core, card, texts, copy, accepting, keys, onAnswer }: ExploreCardProps) {
  const [position, setPosition] = useState<number | null>(null);
  const track = useRef<HTMLDivElement>(null);
  const dragging = useRef(false);
  const stops = card.sliderStops?.length === 5 ? card.sliderStops : copy.spectrumStops;
  const confirm = () => position !== null && accepting && onAnswer({ rawU: position });

  useKeyTarget(keys, (intent) => {
    if (intent.kind === 'slider') setPosition(intent.position);
    else if (intent.kind === 'confirmSlider') confirm();
  });

  const place = (clientX: number) => {
    const rect = track.current?.getBoundingClientRect();
    if (!rect) return;
    const placed = sliderPosition(core, clientX, rect.left, rect.width);
    setPosition(valueOr(placed, { position: 0.5, stopIndex: 2 }).position);
  };
  const caption = position === null ? null : stops[Math.round(position * 4)];
  return (
    <div className="explore-slider">
      <p className="explore-slider__caption" aria-live="polite">
        {caption !== null ? `「${caption}」` : texts.sliderHint}
      </p>
      <div
        ref={track}
        className="explore-slider__track"
        role="slider"
        tabIndex={0}
        aria-label={texts.sliderTrack}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={position === null ? undefined : Math.round(position * 100)}
        aria-valuetext={caption ?? undefined}
        onPointerDown={(e) => {
          dragging.current = true;
          e.currentTarget.setPointerCapture?.(e.pointerId);
          place(e.clientX);
        }}
        onPointerMove={(e) => dragging.current && place(e.clientX)}
        onPointerUp={() => (dragging.current = false)}
        onKeyDown={(e) => {
          if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
          e.preventDefault();
          const step = e.key === 'ArrowLeft' ? -0.25 : 0.25;
          setPosition((p) => Math.max(0, Math.min(1, Math.round(((p ?? 0.5) + step) * 4) / 4)));
        }}
      >
        <div className="explore-slider__fill" style={{ width: `${(position ?? 0) * 100}%` }} />
        {position !== null && <div className="explore-slider__thumb" style={{ left: `${position * 100}%` }} />}
      </div>
      <div className="explore-slider__stops">
        {STOPS.map((value, i) => (
          <button
            key={value}
            type="button"
            className={cx('explore-slider__stop', position === value && 'explore-slider__stop--on')}
            aria-label={`${i + 1}: ${stops[i]}`}
            aria-pressed={position === value}
            onClick={() => setPosition(value)}
          >
            {i + 1}
          </button>
        ))}
      </div>
      <Button variant="primary" className="explore-slider__confirm" isDisabled={position === null || !accepting} onPress={confirm}>
        {texts.sliderConfirm}
      </Button>
    </div>
  );
}

function DuelInput({ card, feedCard, copy, accepting, keys, onAnswer }: ExploreCardProps) {
  const [chosen, setChosen] = useState<'top' | 'bottom' | null>(null);
  const options = card.duelOptions;
  useEffect(() => {
    if (chosen === null) return;
    const top = feedCard.duelFlipped ? 1 : 0;
    const timer = setTimeout(() => onAnswer({ rawU: chosen === 'top' ? top : 1 - top, duelPresentedSlot: chosen }), DUEL_HIGHLIGHT_MS);
    return () => clearTimeout(timer);
  }, [chosen]);
  const choose = (slot: 'top' | 'bottom') => {
    if (accepting && chosen === null) setChosen(slot);
  };
  useKeyTarget(keys, (intent) => intent.kind === 'duel' && choose(intent.slot));
  if (!options) return null;
  const [top, bottom] = feedCard.duelFlipped ? [options.optionB, options.optionA] : [options.optionA, options.optionB];
  return (
    <div className="explore-duel" role="group" aria-label={copy.duelBadgeLabel}>
      <p className="explore-duel__badge">{copy.duelBadgeLabel}</p>
      {(
        [
          ['top', top, '↑'],
          ['bottom', bottom, '↓'],
        ] as const
      ).map(([slot, option, key]) => (
        <button
          key={slot}
          type="button"
          className={cx('explore-duel__option', chosen === slot && 'explore-duel__option--chosen')}
          aria-pressed={chosen === slot}
          disabled={!accepting || (chosen !== null && chosen !== slot)}
          onClick={() => choose(slot)}
        >
          <span className="explore-duel__cue">{option.cue}</span>
          <span className="explore-duel__line">{option.line}</span>
          <span className="explore-duel__key" aria-hidden>
            {key}
          </span>
        </button>
      ))}
      <p className="explore-hints">{copy.duelSelectHint}</p>
    </div>
  );
}
