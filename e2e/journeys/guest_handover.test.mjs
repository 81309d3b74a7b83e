// A guest who has answered cards registers: the answers become the
// account's, in the studio and on the backend, each exactly once; answers
// made afterwards reach the backend as the account's too.
import { journey } from '../harness/journey.mjs';
import { accountToken, backendHolds, guestAccountButton, openGuestSignIn } from '../steps/account.mjs';
import { answerAndSee, discoverStats } from '../steps/explore.mjs';
import { exploreAsGuest, openWelcome, registerByEmail } from '../steps/welcome.mjs';

const email = 'guest.turned.learner@example.com';
const password = 'a long enough passphrase';

journey('a guest’s answers are handed over when they register', async (studio, { backend }) => {
  await openWelcome(studio);
  await exploreAsGuest(studio);
  await studio.screen('three answers as a guest', async () => {
    for (const next of ['02/05', '03/05', '04/05']) await answerAndSee(studio, next);
  });

  await openGuestSignIn(studio);
  await registerByEmail(studio, backend, email, password);
  await studio.step('the answers are the account’s', async () => {
    await studio.seeNo(guestAccountButton);
    await studio.waitUntil('the three answers in the header', async () => (await discoverStats(studio))['已探情境'] === '3/370');
  });

  const token = await accountToken(backend, email, password);
  await studio.step('the backend holds each of the guest’s answers once', () => backendHolds(studio, backend, token, 3));
  await studio.step('an answer made after registering reaches the backend as the account’s', async () => {
    await answerAndSee(studio, '05/05');
    await backendHolds(studio, backend, token, 4);
  });
});
