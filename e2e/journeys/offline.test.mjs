// The backend failing and coming back: the studio says it is offline, and
// online again once the backend answers.
import { journey } from '../harness/journey.mjs';
import { button, text } from '../harness/locate.mjs';
import { openWelcome, registerByEmail } from '../steps/welcome.mjs';
import { openSettings } from '../steps/vault.mjs';

journey('a backend fault, then recovery', async (studio, { backend }) => {
  await openWelcome(studio);
  await registerByEmail(studio, backend, 'offline.learner@example.com', 'a long enough passphrase');
  await openSettings(studio);
  await studio.see(text('在线正常'));

  await backend.injectFault({ route: '/api/v1/system/liveness', status: 503, code: 'UNAVAILABLE' });
  await studio.screen('offline', async () => {
    await studio.click(button('检测连接'));
    await studio.see(text('离线模式'));
  });

  await backend.clearFaults();
  await studio.screen('online again', async () => {
    await studio.click(button('检测连接'));
    await studio.see(text('在线正常'));
  });
});
