// A signed-in learner buys a camp from the shelf by QR: the checkout dialog
// shows a code a phone can scan, the payment (made through the backend's
// test control, as the cashier would) is picked up by the dialog's polling,
// and the learner chooses a cohort and enters the camp. The order is then in
// the vault's order history. On the membership page a membership activation
// code (typed as a person might, in lower case) is redeemed.
import assert from 'node:assert/strict';
import { journey } from '../harness/journey.mjs';
import { button, dialog, tab, text, textbox } from '../harness/locate.mjs';
import { activationCode, cohortPicker, decodeQr, joinCohort, openCampPage, openCampsShelf, paymentQr } from '../steps/camps.mjs';
import { openWelcome, registerByEmail } from '../steps/welcome.mjs';

const camp = { slug: 'graceful-refusal-7d', title: '体面说不' };

journey('buying a camp by QR and entering it', async (studio, { backend }) => {
  await openWelcome(studio);
  await registerByEmail(studio, backend, 'buyer@example.com', 'a long enough passphrase');
  await openCampsShelf(studio);
  await openCampPage(studio, camp.title);

  let codeUrl;
  await studio.screen('checkout with its QR code', async () => {
    await studio.click(button(/^立即解锁入营 · /));
    await studio.see(dialog(camp.title));
    const qr = await studio.find(paymentQr);
    codeUrl = await qr.getAttribute('data-code-url');
  });
  const orderNo = new URL(codeUrl).pathname.split('/').pop();
  await studio.step('the QR on screen holds the order’s payment address', async () => {
    assert.equal(await decodeQr(studio.lastScreenshot), codeUrl);
    await studio.see(text(`订单号：${orderNo} · 支付成功后自动解锁`));
  });

  await studio.screen('paid: the dialog notices by itself', async () => {
    await backend.ok('POST', `/test-control/orders/${orderNo}/pay`);
    await studio.see(cohortPicker);
  });
  await studio.screen('cohort chosen, in the camp', async () => {
    await studio.click(joinCohort);
    await studio.seeNo(cohortPicker);
  });

  await studio.screen('the order in the vault', async () => {
    await studio.click(button('我的'));
    await studio.click(tab(/^订单与权益/));
    await studio.see(text(new RegExp(orderNo)));
  });
  await studio.step('only the orders tab’s panel is on screen', async () => {
    const shown = await studio.evaluate(`return [...document.querySelectorAll('[role=tabpanel]')]
      .filter((panel) => getComputedStyle(panel).display !== 'none').length`);
    assert.equal(shown, 1);
  });

  const code = await activationCode(backend, 'membership');
  await studio.screen('membership page', async () => {
    await studio.click(button(/^365 成长会员/));
    await studio.see(textbox('激活码兑换'));
  });
  await studio.screen('a membership code redeemed', async () => {
    await studio.type(textbox('激活码兑换'), code.toLowerCase());
    await studio.click(button('兑换'));
    await studio.see(text('兑换成功，权益已同步到你的账户。'));
  });
});
