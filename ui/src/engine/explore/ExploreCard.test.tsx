// The card's answer inputs: a drag answers only beyond its threshold, a duel
// answers once after its highlight, and nothing answers while the card is
// not accepting (an answer is being recorded).
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { CopyTable } from '../../core/copy';
import type { FeedCard } from '../../core/discover';
import type { StudioCore } from '../../core/studioCore';
import type { SwipeCard } from '../../core/trackView';
import { testCore } from '../../shell/testing/studioHarness';
import { DUEL_HIGHLIGHT_MS, ExploreCard, type ExploreCardProps, type KeyTarget } from './ExploreCard';
import { exploreTexts } from './exploreTexts';

// jsdom has no PointerEvent: a mouse event carrying a pointer id stands in.
class TestPointerEvent extends MouseEvent {
  pointerId: number;
  constructor(type: string, init: PointerEventInit = {}) {
    super(type, init);
    this.pointerId = init.pointerId ?? 0;
  }
}

let core: StudioCore;
beforeAll(async () => {
  core = await testCore();
  if (!('PointerEvent' in window)) Object.assign(window, { PointerEvent: TestPointerEvent });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const texts = Object.fromEntries(Object.entries(exploreTexts).map(([k, v]) => [k, v.en]));
const copy = { keyHintLeft: '←', keyHintRight: '→', spectrumStops: ['a', 'b', 'c', 'd', 'e'], duelBadgeLabel: 'Lean', duelSelectHint: 'hint' } as unknown as CopyTable;

const card = (modality: SwipeCard['modality']): SwipeCard => ({
  id: `card-${modality}`,
  trackID: 'communication',
  axisID: 'axis',
  nodeId: 'node',
  signalType: 'confidence',
  modality,
  polarity: 1,
  difficultyTier: 1,
  isFirstActEligible: true,
  styleDimensionId: null,
  beliefTag: null,
  optionABeliefTag: null,
  optionBBeliefTag: null,
  contextTag: '',
  situation: 'A meeting runs late.',
  question: 'Do you say so?',
  leftLabel: 'Rarely',
  rightLabel: 'Often',
  sliderStops: ['s1', 's2', 's3', 's4', 's5'],
  duelOptions: { optionA: { cue: 'Wait', line: 'Let it run.' }, optionB: { cue: 'Speak', line: 'Name the time.' } },
});

function renderCard(modality: SwipeCard['modality'], more: Partial<ExploreCardProps> = {}) {
  const onAnswer = vi.fn();
  const feedCard: FeedCard = { id: `card-${modality}`, nodeId: 'node', axisId: 'axis', modality, signalType: 'confidence', art: null };
  render(
    <ExploreCard
      core={core}
      card={card(modality)}
      feedCard={feedCard}
      texts={texts}
      copy={copy}
      reducedMotion
      instantText={false}
      accepting
      keys={{ current: null }}
      onAnswer={onAnswer}
      {...more}
    />,
  );
  return onAnswer;
}

describe('binary drag', () => {
  it.each([
    [-68, 0],
    [-67, null],
    [67, null],
    [68, 1],
    [300, 1],
  ])('a release at dx %s answers %s', (dx, answer) => {
    const onAnswer = renderCard('binary_swipe');
    const area = screen.getByTestId('explore-drag');
    fireEvent.pointerDown(area, { pointerId: 1, clientX: 200 });
    fireEvent.pointerMove(area, { pointerId: 1, clientX: 200 + dx });
    fireEvent.pointerUp(area, { pointerId: 1, clientX: 200 + dx });
    if (answer === null) expect(onAnswer).not.toHaveBeenCalled();
    else expect(onAnswer).toHaveBeenCalledExactlyOnceWith({ rawU: answer });
  });

  it('a drag starting on a button does not move the card; the button answers', () => {
    const onAnswer = renderCard('binary_swipe');
    const right = screen.getByRole('button', { name: 'Right: Often' });
    fireEvent.pointerDown(right, { pointerId: 1, clientX: 0 });
    fireEvent.pointerUp(screen.getByTestId('explore-drag'), { pointerId: 1, clientX: -200 });
    expect(onAnswer).not.toHaveBeenCalled();
    fireEvent.click(right);
    expect(onAnswer).toHaveBeenCalledExactlyOnceWith({ rawU: 1 });
  });

  it('answers a key press handed to the shown card, and none once it is gone', () => {
    const keys: KeyTarget = { current: null };
    const onAnswer = renderCard('binary_swipe', { keys });
    act(() => keys.current?.({ kind: 'answer', u: 0.25 }));
    expect(onAnswer).toHaveBeenCalledExactlyOnceWith({ rawU: 0.25 });
    cleanup();
    expect(keys.current).toBeNull();
  });

  it('takes no answer while not accepting', () => {
    const onAnswer = renderCard('binary_swipe', { accepting: false });
    const area = screen.getByTestId('explore-drag');
    fireEvent.pointerDown(area, { pointerId: 1, clientX: 0 });
    fireEvent.pointerUp(area, { pointerId: 1, clientX: 200 });
    fireEvent.click(screen.getByRole('button', { name: 'Left: Rarely' }));
    expect(onAnswer).not.toHaveBeenCalled();
  });
});

describe('duel', () => {
  it.each([
    [false, 'top', 0],
    [false, 'bottom', 1],
    [true, 'top', 1],
    [true, 'bottom', 0],
  ] as const)('flipped %s: the %s option answers %s once, after the highlight', (flipped, slot, u) => {
    vi.useFakeTimers();
    const onAnswer = vi.fn();
    const feedCard: FeedCard = { id: 'card-pairwise_duel', nodeId: 'node', axisId: 'axis', modality: 'pairwise_duel', signalType: 'belief', art: null, duelFlipped: flipped };
    render(
      <ExploreCard core={core} card={card('pairwise_duel')} feedCard={feedCard} texts={texts} copy={copy} reducedMotion instantText={false} accepting keys={{ current: null }} onAnswer={onAnswer} />,
    );
    const [top, bottom] = screen.getAllByRole('button');
    const target = slot === 'top' ? top : bottom;
    fireEvent.click(target);
    fireEvent.click(target);
    fireEvent.click(slot === 'top' ? bottom : top);
    act(() => vi.advanceTimersByTime(DUEL_HIGHLIGHT_MS - 1));
    expect(onAnswer).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(onAnswer).toHaveBeenCalledExactlyOnceWith({ rawU: u, duelPresentedSlot: slot });
  });
});

describe('slider', () => {
  it('confirms only a chosen stop, from its stop button or a digit key', () => {
    const onAnswer = renderCard('spectrum_slider');
    const confirm = screen.getByRole('button', { name: 'Confirm Position →' });
    fireEvent.click(confirm);
    expect(onAnswer).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: '4: s4' }));
    expect(screen.getByText('「s4」')).toBeTruthy();
    fireEvent.click(confirm);
    expect(onAnswer).toHaveBeenCalledExactlyOnceWith({ rawU: 0.75 });
  });
});
