// A first launch: the welcome screen, then the studio as a guest, without an
// account.
import { journey } from '../harness/journey.mjs';
import { exploreAsGuest, openWelcome } from '../steps/welcome.mjs';

journey('first launch, exploring as a guest', async (studio) => {
  await openWelcome(studio);
  await exploreAsGuest(studio);
});
