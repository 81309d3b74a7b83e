// A learner joins a camp with an activation code and works through day 1: a
// draft written (saved on its own, also to the cloud); the AI coach asked
// with the draft attached (its preview has the phone number hidden),
// answering by stream; the day submitted with Ctrl+Enter and the coach's
// review letter; the day exported as a Markdown handcard into Downloads;
// then the cohort's community: a post shown as written under the learner's
// name, a reply and a like.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { journey } from '../harness/journey.mjs';
import { button, css, heading, text, textbox } from '../harness/locate.mjs';
import { ctrl, Key } from '../steps/keys.mjs';
import { activationCode, bringIntoView, cohortPicker, joinCohort, openCampPage, openCampsShelf } from '../steps/camps.mjs';
import { openWelcome, registerByEmail } from '../steps/welcome.mjs';

const camp = { slug: 'concise-expression-7d', title: '三句话讲透' };
const email = 'camper@example.com';
const password = 'a long enough passphrase';
const situation = '周一例会上，领导问我项目什么时候能上线，我从需求变更讲起，讲了三分钟还没说到日期。有事可打我电话 13812345678。';
const answer = '周五下午六点前上线。目前还差支付联调一项，周三我会同步一次进度；如果联调不顺，最晚推到下周一，我会提前一天告诉你。';

journey('a bootcamp day in the workbench', async (studio, { backend }) => {
  const code = await activationCode(backend, 'camp', camp.slug);
  await openWelcome(studio);
  await registerByEmail(studio, backend, email, password);
  await openCampsShelf(studio);
  await openCampPage(studio, camp.title);
  await studio.screen('code redeemed: choose a cohort', async () => {
    await studio.type(textbox('已有学习卡激活码？'), code);
    await studio.click(button('兑换并入营'));
    await studio.see(cohortPicker);
    await studio.see(text('激活码已兑换，请在下方选择开营期次后进入训练营。'));
  });
  await studio.screen('the workbench of day 1', async () => {
    await studio.click(joinCohort);
    await studio.see(heading(/^写下今日作业/));
  });

  await studio.screen('a draft, saved by itself', async () => {
    await studio.type(textbox('真实场景'), situation);
    await studio.type(textbox('我会这样说'), answer);
    await studio.see(text('● 云端已同步'));
  });

  await studio.screen('the AI coach drawer', async () => {
    await ctrl(studio, 'j');
    await studio.see(textbox('向 AI 教练提问'));
  });
  await studio.screen('the draft attached, its preview redacted', async () => {
    await studio.click(text(/^仅本次附带：当前草稿/));
    await studio.click(button('预览'));
    const preview = await studio.textOf(css('.coach__preview'));
    assert.ok(preview.includes('周五下午六点前上线'), preview);
    assert.ok(!preview.includes('13812345678'), preview);
  });
  await studio.screen('the coach answers by stream', async () => {
    await studio.type(textbox('向 AI 教练提问'), '我的第一句够直接吗？');
    await studio.click(button('发送'));
    await studio.see(text('已附带脱敏草稿'));
    await studio.waitUntil('the coach’s reply to finish', () =>
      studio.evaluate(`const last = [...document.querySelectorAll('.coach-msg--assistant:not(.coach-msg--welcome)')].pop();
        return !!last && !last.classList.contains('coach-msg--streaming') && last.textContent.trim().length > 20`),
    );
  });
  await studio.step('the drawer closes', async () => {
    await studio.click(button('关闭 AI 教练'));
    await studio.seeNo(textbox('向 AI 教练提问'));
  });

  await studio.screen('submitted with Ctrl+Enter: the review letter', async () => {
    await studio.click(textbox('我会这样说'));
    await ctrl(studio, Key.ENTER);
    await studio.see(text('今日作业已提交，进度与成长地图已同步。'));
    await bringIntoView(studio, heading('教练点评回信'));
  });

  await studio.screen('the day exported as a Markdown handcard', async () => {
    await studio.click(button('导出 .md 手卡'));
    await studio.see(button('在文件夹中显示'));
  });
  await studio.step('the handcard is in Downloads', async () => {
    const file = (await studio.textOf(css('.wb-exported span'))).replace(/^✓ /, '');
    assert.match(file, /\/Downloads\/.+\.md$/);
    assert.match(fs.readFileSync(file, 'utf8'), /开口第一句直接亮底牌/);
  });

  await studio.screen('the cohort community', async () => {
    await studio.click(button('打开班级空间'));
    await bringIntoView(studio, textbox('分享今天的实作心得或提出问题'));
  });
  const post = '今天把“尽快”换成了“周五下午六点前”，<b>领导</b>当场就点头了。';
  await studio.screen('a post, shown as written', async () => {
    await studio.type(textbox('分享今天的实作心得或提出问题'), post);
    await ctrl(studio, Key.ENTER);
    await bringIntoView(studio, text(post));
    // Registered by e-mail without a name, the learner goes by the e-mail's part before "@" here too.
    assert.equal(await studio.textOf(css('.community__post .community__name')), 'camper');
  });
  await studio.screen('a reply and a like', async () => {
    await studio.click(button('0 条回复'));
    await studio.type(textbox('回复'), '补充：周三同步进度也很关键。');
    await studio.press(Key.ENTER);
    await studio.see(text('补充：周三同步进度也很关键。'));
    await studio.click(button('点赞 0'));
    const liked = await studio.find(button('点赞 1'));
    assert.equal(await liked.getAttribute('aria-pressed'), 'true');
  });
  await studio.step('the frame and the workbench stay in place, only their columns scroll', async () => {
    const shifted = await studio.evaluate(`return [document.scrollingElement, document.querySelector('.workspace')].map((e) => e.scrollTop)`);
    assert.deepEqual(shifted, [0, 0]);
  });
});
