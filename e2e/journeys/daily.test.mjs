// A signed-in learner's day in the daily growth workspace: the week strip,
// the day's ring, the focus and the plan; the short reading answered and the
// expression practice saved with Ctrl+Enter, each written to the backend as
// a growth record; the ring and the day's records show them.
import assert from 'node:assert/strict';
import { journey } from '../harness/journey.mjs';
import { button, byRole, css, heading, text, textbox } from '../harness/locate.mjs';
import { ctrl, Key } from '../steps/keys.mjs';
import { openWelcome, registerByEmail } from '../steps/welcome.mjs';

const email = 'daily.learner@example.com';
const password = 'a long enough passphrase';
const practice = '刚才吼你是我不对，对不起。题做错了不代表你笨，等你想好了，我们一起再看一遍。';

async function growthRecords(backend) {
  const { accessToken } = await backend.ok('POST', '/api/mobile/v1/account/login', {
    body: { identifier: email, password, deviceName: 'e2e check' },
  });
  const { items } = await backend.ok('GET', '/api/mobile/v1/growth/records', {
    headers: { Authorization: `Bearer ${accessToken}` },
  });
  return items;
}

journey('a day of daily growth', async (studio, { backend }) => {
  await openWelcome(studio);
  await registerByEmail(studio, backend, email, password);

  await studio.screen('the daily workspace: week, ring, focus and plan', async () => {
    await studio.click(button('成长'));
    await studio.see(heading('每日成长'));
    await studio.see(heading('今日安排'));
    await studio.see(button(/^\d+月\d+日 · 今天/));
    await studio.see(byRole('img', '今日进度 0/3'));
    await studio.see(text(/^今日最值得先练的小场景/));
  });

  await studio.screen('the short reading', async () => {
    await studio.click(button(/^短读 · 1 篇/));
    await studio.see(css('.choice'));
  });
  await studio.screen('a choice made: the recommended response shown', async () => {
    await studio.click(css('.choice'));
    await studio.click(button('确认选择'));
    await studio.see(text('已保存到服务端成长记录，今日进度已同步。'));
  });

  await studio.screen('the expression practice', async () => {
    await studio.click(button('下一步：表达练习'));
    await studio.see(textbox('你的回应'));
  });
  await studio.screen('the practice saved with Ctrl+Enter', async () => {
    await studio.type(textbox('你的回应'), practice);
    await ctrl(studio, Key.ENTER);
    await studio.see(text('已保存到服务端成长记录，今日进度已同步。'));
  });
  await studio.step('both records reach the backend', async () => {
    const records = await studio.waitUntil('two growth records on the backend', async () => {
      const items = await growthRecords(backend);
      return items.length >= 2 ? items : null;
    });
    assert.ok(JSON.stringify(records).includes(practice), JSON.stringify(records));
  });

  await studio.screen('the plan with two tasks done', async () => {
    await studio.click(button('返回今日安排'));
    await studio.see(text('今日已完成 2 项，已自动收起'));
    await studio.see(byRole('img', '今日进度 2/3'));
  });
  await studio.screen('the day’s records', async () => {
    await studio.click(button('成长手记与历史记录'));
    await studio.see(text('✓ 表达练习'));
    await studio.see(text('✓ 短读与判断'));
  });
});
