import { describe, expect, it } from 'vitest';
import { dragPose, releaseAnswer } from './dragPhysics';
import { exploreKeyIntent, type Modality } from './exploreKeys';

describe('drag physics', () => {
  it.each([
    [-200, -120, -42, -3.36, 'left'],
    [-68, -68, -23.8, -1.904, 'left'],
    [-67, -67, -23.45, -1.876, null],
    [0, 0, 0, 0, null],
    [67.9, 67.9, 23.765, 1.9012, null],
    [68, 68, 23.8, 1.904, 'right'],
    [500, 120, 42, 3.36, 'right'],
  ])('dx %s is drawn at %s px (shift %s, turn %s°), leaning %s', (raw, dx, shift, turn, leaning) => {
    const pose = dragPose(raw);
    expect(pose.dx).toBe(dx);
    expect(pose.shiftPx).toBeCloseTo(shift, 9);
    expect(pose.rotateDeg).toBeCloseTo(turn, 9);
    expect(pose.leaning).toBe(leaning);
  });

  it('answers only beyond the ±68 px threshold; NaN springs back', () => {
    expect([releaseAnswer(-68), releaseAnswer(-67.9), releaseAnswer(67.9), releaseAnswer(68), releaseAnswer(Number.NaN)]).toEqual([0, null, null, 1, null]);
  });
});

describe('explore keys', () => {
  const press = (key: string, more: object = {}) => ({ key, ...more });
  it.each<[Modality, string, unknown]>([
    ['binary_swipe', 'ArrowLeft', { kind: 'answer', u: 0 }],
    ['binary_swipe', 'ArrowRight', { kind: 'answer', u: 1 }],
    ['binary_swipe', '1', { kind: 'answer', u: 0 }],
    ['binary_swipe', '3', { kind: 'answer', u: 0.5 }],
    ['binary_swipe', '5', { kind: 'answer', u: 1 }],
    ['binary_swipe', '6', null],
    ['binary_swipe', 'ArrowUp', null],
    ['spectrum_slider', '2', { kind: 'slider', position: 0.25 }],
    ['spectrum_slider', 'Enter', { kind: 'confirmSlider' }],
    ['spectrum_slider', 'ArrowLeft', null],
    ['pairwise_duel', 'ArrowUp', { kind: 'duel', slot: 'top' }],
    ['pairwise_duel', 'ArrowDown', { kind: 'duel', slot: 'bottom' }],
    ['pairwise_duel', '1', null],
    ['pairwise_duel', 'z', { kind: 'undo' }],
    ['binary_swipe', 'Z', { kind: 'undo' }],
  ])('%s: %s → %j', (modality, key, intent) => {
    expect(exploreKeyIntent(press(key), modality)).toEqual(intent);
  });

  it('ignores keys with Cmd, Ctrl or Alt and keys typed into a text field', () => {
    const input = document.createElement('input');
    document.body.append(input);
    expect(exploreKeyIntent(press('ArrowLeft', { metaKey: true }), 'binary_swipe')).toBeNull();
    expect(exploreKeyIntent(press('z', { ctrlKey: true }), 'binary_swipe')).toBeNull();
    expect(exploreKeyIntent(press('1', { altKey: true }), 'binary_swipe')).toBeNull();
    expect(exploreKeyIntent(press('1', { target: input }), 'binary_swipe')).toBeNull();
    input.remove();
  });

  it('only undo works while no card is shown', () => {
    expect(exploreKeyIntent(press('ArrowLeft'), null)).toBeNull();
    expect(exploreKeyIntent(press('z'), null)).toEqual({ kind: 'undo' });
  });
});
