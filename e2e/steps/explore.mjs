// Steps on the explore tab: the shown scenario card, answered by drag or by
// keys as its input asks, undo, and the act-complete card with its role picker.
import { Key } from '../harness/studio.mjs';
import { button, byRole, css, heading } from '../harness/locate.mjs';

export const exploreTab = byRole('tab', '探索');
export const cardCounter = css('.explore-stage__counter');
// The binary card's moving part: its answer buttons and the key hints below them.
const dragArea = css('[data-testid="explore-drag"]');
const leftAnswer = button(/^选左侧：/);
const sliderTrack = byRole('slider', '日常状态滑块');
const duelOptions = css('.explore-duel');
export const undoButton = button('返回上一张 (Z)');
export const actComplete = css('[data-testid="explore-mirror-reveal-card"]');

// "02/05": the shown card's place in the act.
export function counter(studio) {
  return studio.textOf(cardCounter);
}

async function waitForCounter(studio, expected) {
  await studio.waitUntil(`the card counter to read ${expected}`, async () => (await counter(studio)) === expected);
}

// The input the shown card asks for: 'binary', 'slider' or 'duel'.
export async function shownInput(studio) {
  return studio.waitUntil('a scenario card to answer', async () => {
    if (await leftAnswer.findIn(studio.session)) return 'binary';
    if (await sliderTrack.findIn(studio.session)) return 'slider';
    if (await duelOptions.findIn(studio.session)) return 'duel';
    return null;
  });
}

// Drags the shown binary card sideways by `dx` pixels, taking it by its key
// hints (the buttons above them take a press as a click).
export async function dragCard(studio, dx) {
  await studio.drag(dragArea, dx, 0, { grip: { x: 0.5, y: 0.92 } });
}

// Answers the shown card with the keys its input listens to; `binaryKey`
// is the arrow or digit for a binary card. Arrows go to a focused control
// (the rail, a tab) rather than to the card, so when the focus is elsewhere
// the card's text is clicked first, as a person would.
export async function answerByKeys(studio, binaryKey = Key.ARROW_RIGHT) {
  const input = await shownInput(studio);
  const focusOnCard = await studio.evaluate(`return !!document.activeElement?.closest('.explore-card') || document.activeElement === document.body`);
  if (!focusOnCard) await studio.click(css('.explore-card__text'));
  switch (input) {
    case 'binary':
      return studio.press(binaryKey);
    case 'slider':
      return studio.press('4', Key.ENTER);
    case 'duel':
      return studio.press(Key.ARROW_UP);
  }
}

// Answers the shown card by keys and waits for the counter to read `next`.
export async function answerAndSee(studio, next) {
  await answerByKeys(studio);
  await waitForCounter(studio, next);
}

// Answers the cards left in the act by keys, until the act-complete card shows.
export async function finishActByKeys(studio) {
  for (;;) {
    if (await actComplete.findIn(studio.session)) return;
    const before = await counter(studio);
    await answerByKeys(studio, '5');
    await studio.waitUntil('the next card or the act-complete card', async () =>
      (await actComplete.findIn(studio.session)) || (await counter(studio).catch(() => before)) !== before,
    );
  }
}

export { waitForCounter };

// The discover workspace's header figures: { 已探情境: '5/370', 已点亮课题: …, 已测评: … }.
export function discoverStats(studio) {
  return studio.evaluate(`
    const stats = {};
    for (const pair of document.querySelectorAll('.discover-header__stats > div')) {
      stats[pair.querySelector('dt').textContent.trim()] = pair.querySelector('dd').textContent.trim();
    }
    return stats;
  `);
}

export const checkResult = heading('本场景情境测评已更新至成长地图');
const checkPosition = css('.check-runner__position');

// Answers every question of the running node check with the letter or
// digit keys and Enter, a different key each time, until its result shows.
export async function answerCheckByKeys(studio) {
  const keys = ['a', '2', 'c', '4', 'e'];
  for (let i = 0; ; i += 1) {
    const position = await studio.waitUntil('a check question or the result', async () =>
      (await checkResult.findIn(studio.session)) ? 'done' : (await checkPosition.findIn(studio.session)) && studio.textOf(checkPosition),
    );
    if (position === 'done') return;
    await studio.press(keys[i % keys.length]);
    await studio.see(css('.check-option--chosen'));
    await studio.press(Key.ENTER);
    await studio.waitUntil('the next question or the result', async () =>
      (await checkResult.findIn(studio.session)) || (await studio.textOf(checkPosition).catch(() => position)) !== position,
    );
  }
}
