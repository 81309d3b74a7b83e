// The backend failing and coming back: the studio says it is offline and
// keeps the answers given meanwhile, across a restart too; once the backend
// answers again it says so, and the next sync delivers those answers, none
// lost and none twice.
import { journey } from '../harness/journey.mjs';
import { button, text } from '../harness/locate.mjs';
import { accountToken, backendHolds, openAccount } from '../steps/account.mjs';
import { answerAndSee } from '../steps/explore.mjs';
import { openWelcome, registerByEmail, seeHome } from '../steps/welcome.mjs';
import { openSettings } from '../steps/vault.mjs';

const email = 'offline.learner@example.com';
const password = 'a long enough passphrase';
const BATCH = '/api/v2/evidence/batch';

// How many more evidence batches the injected fault will refuse.
async function batchFaultsLeft(backend) {
  const { faults } = await backend.ok('GET', '/test-control/faults');
  return faults.find((f) => f.route === BATCH).remaining;
}

journey('a backend fault, then recovery', async (studio, world) => {
  const { backend } = world;
  await openWelcome(studio);
  await registerByEmail(studio, backend, email, password);
  const token = await accountToken(backend, email, password);
  await studio.step('an answer while online reaches the backend', async () => {
    await answerAndSee(studio, '02/05');
    await backendHolds(studio, backend, token, 1);
  });

  await openSettings(studio);
  await studio.see(text('在线正常'));
  await backend.injectFault({ route: '/api/v1/system/liveness', status: 503, code: 'UNAVAILABLE' });
  // Counted down by each refused batch, so the journey sees the studio try.
  await backend.injectFault({ route: BATCH, status: 503, code: 'UNAVAILABLE', times: 1000 });
  await studio.screen('offline', async () => {
    await studio.click(button('检测连接'));
    await studio.see(text('离线模式'));
  });
  await studio.screen('answers given while offline', async () => {
    await studio.click(button('首页'));
    await seeHome(studio);
    await answerAndSee(studio, '03/05');
    // Answers given in quick succession may travel in one batch, so the studio
    // is seen trying once more after the second answer, not twice in all.
    const before = await batchFaultsLeft(backend);
    await answerAndSee(studio, '04/05');
    await studio.waitUntil('the second answer to be refused by the backend', async () => (await batchFaultsLeft(backend)) < before);
  });
  await backendHolds(studio, backend, token, 1);
  await world.relaunch();
  await studio.screen('restarted while the backend still fails', async () => {
    await seeHome(studio);
    await studio.see(text(/^04\/05$/));
  });

  await backend.clearFaults();
  await openSettings(studio);
  await studio.screen('online again', async () => {
    await studio.click(button('检测连接'));
    await studio.see(text('在线正常'));
  });
  await openAccount(studio, 'offline.learner');
  await studio.screen('synced after recovery', async () => {
    await studio.click(button('立即同步'));
    await studio.see(text(/^云端已同步/));
    await backendHolds(studio, backend, token, 3);
  });
});
