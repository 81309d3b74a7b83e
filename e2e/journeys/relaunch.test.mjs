// Quitting and starting the studio again: the session comes back from the
// keychain without signing in, and what the learner set comes back from the
// vault.
import { journey } from '../harness/journey.mjs';
import { openWelcome, registerByEmail, seeHome } from '../steps/welcome.mjs';
import { openSettings, reminderTime, setReminderTime } from '../steps/vault.mjs';

journey('quitting and relaunching restores the session and the vault', async (studio, world) => {
  await openWelcome(studio);
  await registerByEmail(studio, world.backend, 'returning.learner@example.com', 'a long enough passphrase');
  await openSettings(studio);
  await setReminderTime(studio, '07:30');
  // The vault goes over the host channel: the web-process extension beside
  // the program was loaded (else the page falls back to the scheme, unseen).
  await studio.step('the page has the host channel', async () => {
    const kind = await studio.evaluate('return typeof window.__STUDIO_HOST_CHANNEL__?.request');
    if (kind !== 'function') throw new Error(`the host channel is missing (request is ${kind})`);
  });

  // At once: quitting has the page save the change it has not saved yet.
  await world.relaunch();
  await studio.screen('relaunched, still signed in', () => seeHome(studio));
  await openSettings(studio);
  await studio.step('the reminder time is still set', () =>
    studio.waitUntil('the reminder field to read 07:30', async () => (await studio.textOf(reminderTime)) === '07:30'),
  );
});
