// How a binary card follows the pointer: the offset is clamped to ±120 px,
// the card is drawn shifted by 0.35·dx and turned 0.028·dx degrees, and a
// release beyond ±68 px answers (left 0, right 1); anything less springs back.

export const DRAG_LIMIT_PX = 120;
export const DRAG_ANSWER_PX = 68;
const SHIFT_PER_PX = 0.35;
const TURN_DEG_PER_PX = 0.028;

export interface DragPose {
  dx: number;
  shiftPx: number;
  rotateDeg: number;
  /** The side the card would answer if released now. */
  leaning: 'left' | 'right' | null;
}

export function dragPose(rawDx: number): DragPose {
  const dx = Number.isFinite(rawDx) ? Math.max(-DRAG_LIMIT_PX, Math.min(DRAG_LIMIT_PX, rawDx)) : 0;
  return {
    dx,
    shiftPx: SHIFT_PER_PX * dx,
    rotateDeg: TURN_DEG_PER_PX * dx,
    leaning: dx <= -DRAG_ANSWER_PX ? 'left' : dx >= DRAG_ANSWER_PX ? 'right' : null,
  };
}

/** The answer a release at `rawDx` gives: 0, 1, or null (spring back). */
export function releaseAnswer(rawDx: number): 0 | 1 | null {
  const { leaning } = dragPose(rawDx);
  return leaning === 'left' ? 0 : leaning === 'right' ? 1 : null;
}
