// Registering by e-mail with the code the backend sent signs the learner in;
// the backend then holds the account and the studio's device session.
import assert from 'node:assert/strict';
import { journey } from '../harness/journey.mjs';
import { openWelcome, registerByEmail } from '../steps/welcome.mjs';

const email = 'new.learner@example.com';
const password = 'a long enough passphrase';

journey('registering with an e-mail code', async (studio, { backend }) => {
  await openWelcome(studio);
  await registerByEmail(studio, backend, email, password);
  await studio.step('the backend holds the account and the studio session', async () => {
    const { accessToken } = await backend.ok('POST', '/api/mobile/v1/account/login', {
      body: { identifier: email, password, deviceName: 'e2e check' },
    });
    const { sessions } = await backend.ok('GET', '/api/mobile/v1/account/sessions', {
      headers: { Authorization: `Bearer ${accessToken}` },
    });
    assert.equal(sessions.length, 2, JSON.stringify(sessions));
  });
});
