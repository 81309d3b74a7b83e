// A guest who has answered cards registers: the answers become the
// account's, in the studio and on the backend, each exactly once; answers
// made afterwards reach the backend as the account's too.
import { journey } from '../harness/journey.mjs';
import { button, byRole } from '../harness/locate.mjs';
import { accountToken, guestAccountButton, openGuestSignIn, storedEvidence } from '../steps/account.mjs';
import { answerByKeys, discoverStats, waitForCounter } from '../steps/explore.mjs';
import { exploreAsGuest, home, openWelcome, registerByEmail } from '../steps/welcome.mjs';

const email = 'guest.turned.learner@example.com';
const password = 'a long enough passphrase';

// Waits until the backend holds exactly `count` events for the account; a
// timeout names what it held last. (An answer given before its card was read
// carries no weight, so the map's count of weighted answers depends on the
// pace; the stored events do not.)
async function backendHolds(studio, backend, token, count) {
  await studio.waitUntil(`the backend to hold ${count} events`, async () => {
    const { events } = await storedEvidence(backend, token);
    if (events !== count) throw new Error(`it holds ${events}`);
    return true;
  });
}

journey('a guest’s answers are handed over when they register', async (studio, { backend }) => {
  await openWelcome(studio);
  await exploreAsGuest(studio);
  await studio.screen('three answers as a guest', async () => {
    for (const next of ['02/05', '03/05', '04/05']) {
      await answerByKeys(studio);
      await waitForCounter(studio, next);
    }
  });

  await openGuestSignIn(studio);
  await registerByEmail(studio, backend, email, password, { landsOn: byRole('button', /^我的账户: (?!访客探索)/) });
  await studio.screen('the answers are the account’s', async () => {
    await studio.seeNo(guestAccountButton);
    await studio.click(button('首页'));
    await studio.see(home);
    await studio.waitUntil('the three answers in the header', async () => (await discoverStats(studio))['已探情境'] === '3/370');
  });

  const token = await accountToken(backend, email, password);
  await studio.step('the backend holds each of the guest’s answers once', () => backendHolds(studio, backend, token, 3));
  await studio.step('an answer made after registering reaches the backend as the account’s', async () => {
    await waitForCounter(studio, '04/05');
    await answerByKeys(studio);
    await waitForCounter(studio, '05/05');
    await backendHolds(studio, backend, token, 4);
  });
});
