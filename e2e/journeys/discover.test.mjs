// A new guest explores: the first act answered by dragging the card and by
// keys, one answer undone, roles picked when the act is complete, a node
// check run by keys, and the growth map showing it; all of it still there
// after a restart.
import assert from 'node:assert/strict';
import { journey } from '../harness/journey.mjs';
import { button, byRole, css, heading, tab, text } from '../harness/locate.mjs';
import { Key } from '../harness/studio.mjs';
import {
  actComplete,
  answerByKeys,
  answerCheckByKeys,
  checkResult,
  counter,
  discoverStats,
  dragCard,
  finishActByKeys,
  waitForCounter,
} from '../steps/explore.mjs';
import { exploreAsGuest, openWelcome } from '../steps/welcome.mjs';

const checkedOnMap = (n) => text(new RegExp(`已测评 ${n} 项$`));

journey('a guest explores the first act, checks a node and sees the map change', async (studio, world) => {
  await openWelcome(studio);
  await exploreAsGuest(studio);
  assert.equal(await counter(studio), '01/05');

  await studio.step('a short drag springs back without answering', async () => {
    await dragCard(studio, 40);
    await studio.settle();
    assert.equal(await counter(studio), '01/05');
    await studio.see(css('[data-testid="explore-drag"]:not(.explore-drag--active)'));
  });
  await studio.screen('answered by dragging past the threshold', async () => {
    await dragCard(studio, 110);
    await waitForCounter(studio, '02/05');
  });
  await studio.screen('answered by keys', async () => {
    await answerByKeys(studio, Key.ARROW_LEFT);
    await waitForCounter(studio, '03/05');
  });
  await studio.screen('one answer undone with Z', async () => {
    await studio.press('z');
    await waitForCounter(studio, '02/05');
  });

  await studio.screen('the act complete, with the role picker', async () => {
    await finishActByKeys(studio);
    await studio.see(actComplete);
    await studio.see(heading(/^已点亮 \d+ 个沟通场景$/));
    await studio.see(button('先跳过'));
  });
  await studio.screen('roles picked', async () => {
    await studio.click(button('带团队管理'));
    await studio.see(css('.role-picker__chips [aria-pressed="true"]'));
    await studio.click(button('继续'));
    await studio.seeNo(button('先跳过'));
  });

  await studio.screen('the growth map before any check', async () => {
    await studio.click(button('查看成长地图'));
    await studio.see(checkedOnMap(0));
  });
  await studio.screen('a node check', async () => {
    await studio.click(tab('探索'));
    await studio.click(button('做 1 分钟小测 →'));
    await studio.see(text(/^1\/\d$/));
  });
  await studio.screen('the check answered by keys', async () => {
    await answerCheckByKeys(studio);
    await studio.see(checkResult);
  });
  await studio.screen('the growth map with the check', async () => {
    await studio.click(button('去成长地图看「体感 vs 实测」反差桥'));
    await studio.see(checkedOnMap(1));
  });
  const before = await discoverStats(studio);
  assert.match(before['已测评'], /^1\//);

  await world.relaunch();
  await openWelcome(studio);
  await exploreAsGuest(studio);
  await studio.screen('after a restart, the answers and the check are kept', async () => {
    await studio.waitUntil('the same figures as before the restart', async () =>
      JSON.stringify(await discoverStats(studio)) === JSON.stringify(before),
    );
    await studio.click(tab('成长地图'));
    await studio.see(checkedOnMap(1));
  });
});
