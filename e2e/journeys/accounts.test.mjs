// Signing in and out in the window: a wrong password is refused with the
// reason shown, the right one signs the learner in, and signing out ends the
// studio's session on the backend too.
import assert from 'node:assert/strict';
import { journey } from '../harness/journey.mjs';
import { button, text, textbox } from '../harness/locate.mjs';
import { accountToken, createAccount, deviceSessions, openAccount } from '../steps/account.mjs';
import { openWelcome, seeHome, welcomeHeadline } from '../steps/welcome.mjs';

const email = 'signing.in@example.com';
const password = 'a long enough passphrase';

async function signIn(studio, identifier, secret) {
  await studio.type(textbox('手机号或邮箱'), identifier);
  await studio.type(textbox('登录密码'), secret);
  await studio.click(button('登录，继续成长'));
}

journey('signing in after a refused password, then signing out', async (studio, { backend }) => {
  await createAccount(backend, email, password);
  const ownToken = await accountToken(backend, email, password);
  await openWelcome(studio);

  await studio.screen('a wrong password refused', async () => {
    await signIn(studio, email, 'not the right passphrase');
    await studio.see(text('账号或密码不正确，请核对后重试。'));
  });
  await studio.screen('signed in with the right password', async () => {
    await signIn(studio, email, password);
    await seeHome(studio);
  });
  const [studioSession] = (await deviceSessions(backend, ownToken)).filter((s) => !s.current);
  assert.ok(studioSession, 'the studio has a device session on the backend');

  await openAccount(studio, 'signing.in');
  await studio.screen('signed out', async () => {
    await studio.click(button('退出登录'));
    await studio.see(welcomeHeadline);
  });
  await studio.step('the backend has ended the studio’s session', async () => {
    await studio.waitUntil('the studio’s session to end', async () =>
      (await deviceSessions(backend, ownToken)).every((s) => s.id !== studioSession.id),
    );
  });
});
